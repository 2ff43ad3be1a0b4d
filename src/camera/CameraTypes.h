#pragma once
namespace engine {
class TypeRegistry;
}

namespace camera {

// TouchCamera, FirstPersonWalker.
void RegisterCameraTypes(engine::TypeRegistry& registry);

}  // namespace camera
