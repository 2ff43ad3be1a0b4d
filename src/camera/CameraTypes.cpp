#include "camera/CameraTypes.h"

#include "camera/FirstPersonWalker.h"
#include "camera/TouchCamera.h"
#include "engine/core/TypeRegistry.h"

namespace camera {

void RegisterCameraTypes(engine::TypeRegistry& registry) {
  registry.Register<TouchCamera>("TouchCamera");
  registry.Register<FirstPersonWalker>("FirstPersonWalker");
}

}  // namespace camera
