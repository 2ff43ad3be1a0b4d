#include "camera/CameraTypes.h"

#include "camera/CameraReset.h"
#include "camera/CursorChanger.h"
#include "camera/FirstPersonWalker.h"
#include "camera/FixedButton.h"
#include "camera/TouchCamera.h"
#include "engine/core/TypeRegistry.h"

namespace camera {

void RegisterCameraTypes(engine::TypeRegistry& registry) {
  registry.Register<TouchCamera>("TouchCamera");
  registry.Register<FirstPersonWalker>("FirstPersonWalker");
  registry.Register<FixedButton>("FixedButton");
  registry.Register<CursorChanger>("CursorChanger");
  registry.Register<CameraReset>("CameraReset");
}

}  // namespace camera
