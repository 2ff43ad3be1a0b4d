/*
 * Ties each camera component class to the string name the registry holds for it, then has the rig
 * module add its own types to the same registry. A new component needs its header above and a
 * Register call below.
 */
#include "camera/CameraTypes.h"

#include "camera/CameraReset.h"
#include "camera/Cam.h"
#include "camera/CursorChanger.h"
#include "camera/FirstPersonWalker.h"
#include "camera/FixedButton.h"
#include "camera/Look.h"
#include "camera/TargetSelector.h"
#include "camera/TouchCamera.h"
#include "camera/ViewAboveGround.h"
#include "camera/ViewSwitcher.h"
#include "camera/touchCam.h"
#include "engine/core/TypeRegistry.h"
#include "engine/rig/RigTypes.h"

namespace camera {

void RegisterCameraTypes(engine::TypeRegistry& registry) {
  // The names are spelt out by hand, so renaming a class does not rename its entry.
  registry.Register<TouchCamera>("TouchCamera");
  registry.Register<FirstPersonWalker>("FirstPersonWalker");
  registry.Register<FixedButton>("FixedButton");
  registry.Register<CursorChanger>("CursorChanger");
  registry.Register<CameraReset>("CameraReset");
  // A class of its own, not another spelling of TouchCamera.
  registry.Register<touchCam>("touchCam");
  registry.Register<Cam>("Cam");
  registry.Register<Look>("Look");
  registry.Register<TargetSelector>("TargetSelector");
  registry.Register<ViewSwitcher>("ViewSwitcher");
  registry.Register<ViewAboveGround>("ViewAboveGround");
  // The engine's strategy camera comes with the selector that drives it.
  engine::rig::RegisterRigTypes(registry);
}

}  // namespace camera
