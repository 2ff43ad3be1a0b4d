#pragma once
// A state machine for an Animator: parameters, states that play clips, and transitions on
// parameter conditions. Content (JSON, usually under anim/):
//
//   {"parameters": [{"name": "isOpen", "type": "bool", "default": false},
//                   {"name": "Fire", "type": "trigger"}],
//    "defaultState": "Closed",                        (optional: the first state)
//    "states": [{"name": "Closed", "clip": "anim/MenuClosed.clip.json", "speed": 1},
//               {"name": "Open", "clip": {...an inline clip...}},
//               {"name": "Idle"}],                    (a state without a clip animates nothing)
//    "transitions": [{"from": "Closed", "to": "Open", "duration": 0.1,
//                     "conditions": [{"parameter": "isOpen", "mode": "true"}]},
//                    {"from": "any", "to": "Shoot", "conditions": [{"parameter": "Fire"}]},
//                    {"from": "Shoot", "to": "Idle", "exitTime": 1}]}
//
// Parameter types: "bool", "int", "float", "trigger". Condition modes: "true", "false" (bool;
// "true" when left out), "greater", "less" (int, float; with "value"), "equals", "notEquals"
// (int; with "value"); a trigger condition holds while the trigger is set, and firing the
// transition clears it. "exitTime" is the state's normalised time (1 = the end of its clip) from
// which the transition may fire; a transition needs conditions, an exit time, or both. "from":
// "any" transitions never re-enter the state that is playing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine::anim {

enum class ParameterType { Bool, Int, Float, Trigger };

const char* ParameterTypeName(ParameterType t);

struct ParameterDef {
  std::string name;
  ParameterType type = ParameterType::Bool;
  float defaultValue = 0.0f;  // bools and triggers as 0 or 1
};

enum class ConditionMode { True, False, Greater, Less, Equals, NotEquals };

struct Condition {
  int parameter = 0;
  ConditionMode mode = ConditionMode::True;
  float value = 0.0f;
};

struct StateDef {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be null
  float speed = 1.0f;
};

struct TransitionDef {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<Condition> conditions;
  std::optional<float> exitTime;
  float duration = 0.0f;  // seconds of cross-fade
};

struct AnimatorController {
  std::string file;
  std::vector<ParameterDef> parameters;
  std::vector<StateDef> states;
  std::vector<TransitionDef> transitions;
  int defaultState = 0;

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
};

// Loads a clip file a controller names; null with `error` set to the clip file's own
// "file: place: reason" when it cannot.
using ClipLoader = std::function<std::shared_ptr<const AnimationClip>(const std::string& path, std::string& error)>;

// Reads a controller from parsed JSON. False with ctx's error set (file, place and reason).
bool ReadController(const Json& j, const PropertyTargets& properties, const ClipLoader& loadClip, ReadContext& ctx,
                    AnimatorController& out);

}  // namespace engine::anim
