#pragma once
// Puts its camera back where the scene started it: position, rotation and zoom. A button binds
// to ResetView; on a desktop `key` does the same. A player who has dragged, turned and pinched
// the view far away gets the scene back with one press.
#include <string>

#include "common/Quaternion.h"
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace camera {

class CameraReset : public engine::Component {
 public:
  std::string key = "R";

  static void Describe(engine::TypeBuilder<CameraReset>& t) {
    t.Field("key", &CameraReset::key).Operation("ResetView", &CameraReset::ResetView);
  }

  void OnStart() override;
  void OnFrame() override;
  void ResetView();

 private:
  common::Vector3 startPosition_;
  common::Quaternion startRotation_;
  float startSize_ = 0.0f;
  float startFieldOfView_ = 0.0f;
  bool started_ = false;
};

}  // namespace camera
