#pragma once
// Surface properties of a collider: friction and bounciness, and how two touching colliders
// combine theirs. A collider names its material in scene data ("physicmaterials/Ice.json");
// one without a material uses the world's settings. When the two sides ask for different
// combine rules, the one listed later here wins (Average < Minimum < Multiply < Maximum).
//
// File: {"dynamicFriction": 0.6, "staticFriction": 0.6, "bounciness": 0,
//        "frictionCombine": "Average", "bounceCombine": "Average"}
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {
class Runtime;
}

namespace engine::physics {

enum class CombineMode { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

class PhysicsMaterial : public engine::Asset {
 public:
  std::string name;
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;  // 0: no bounce, 1: keeps all its speed
  CombineMode frictionCombine = CombineMode::Average;
  CombineMode bounceCombine = CombineMode::Average;

  // Parses a material file. Null with `error` set when the text is not a material; values out
  // of range are refused with the key named.
  static std::shared_ptr<PhysicsMaterial> Parse(const std::string& text, std::string& error);
};

float Combine(float a, CombineMode ma, float b, CombineMode mb);

// Registers the file loader for physics materials with the runtime's asset cache.
void RegisterPhysicsMaterialLoader(Runtime& rt);

}  // namespace engine::physics
