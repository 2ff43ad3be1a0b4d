#pragma once
namespace engine {
class TypeRegistry;
}

namespace camera {

// TouchCamera, FirstPersonWalker, FixedButton, CursorChanger, touchCam, Cam, Look,
// TargetSelector, ViewSwitcher, and the engine's StrategyCamera that the selector drives.
void RegisterCameraTypes(engine::TypeRegistry& registry);

}  // namespace camera
