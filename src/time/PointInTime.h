#pragma once
// One sample of a rewindable object's history: where it stood and how it was turned.
#include "common/Quaternion.h"
#include "common/Vector.h"

namespace timecontrol {

struct PointInTime {
  common::Vector3 position;
  common::Quaternion rotation = common::Quaternion::Identity();

  PointInTime() = default;  // only for the history's preallocated slots
  PointInTime(common::Vector3 pos, common::Quaternion rot) : position(pos), rotation(rot) {}
};

}  // namespace timecontrol
