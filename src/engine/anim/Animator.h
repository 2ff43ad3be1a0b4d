#pragma once
// Plays a state machine on its object: parameters set by the game pick the state through the
// machine's transitions, and the state's clip writes the properties of the object and its
// children. It evaluates in its late frame step, so parameters set and states played in any
// frame step show in the same frame. Disabled, nothing runs (parameters can still be set).
//
// A machine that cannot be loaded (bad file, missing state or property) is reported once, on
// the log, by the file and place; the animator then stays idle and ignores every call.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine::anim {

class Animator : public Component {
 public:
  // Content path of the state machine file ("anim/BuilderMenu.json").
  std::string controller;
  // Multiplies the playing speed of every state; 0 holds the pose where it is.
  float speed = 1.0f;

  static void Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Operation("Play", &Animator::PlayByName)
        .Operation("SetTrigger", &Animator::SetTriggerByName)
        .Operation("ResetTrigger", &Animator::ResetTriggerByName);
  }

  // Parameters. A name the machine does not have, or of another type, is a warning (once per
  // name) and changes nothing.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name);
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Goes to `state` at once. Without a time, a state that is already playing goes on where it
  // is (so playing it every frame does not restart it); with one, it starts at that
  // normalised time. An unknown name is a warning (once per name).
  void Play(std::string_view state);
  void Play(std::string_view state, float normalizedTime);
  bool HasState(std::string_view state);

  // The state playing (the one being faded to during a cross-fade); empty while idle.
  std::string currentStateName() const;
  // Seconds of the current state divided by its clip's length (1 = one pass of the clip).
  float normalizedTime() const;
  bool IsInTransition() const { return fading_; }
  // No usable state machine: nothing will play.
  bool isIdle();

  // Uses an already-loaded machine instead of the `controller` file.
  void SetController(std::shared_ptr<const AnimatorController> machine);
  const AnimatorController* machine() const { return machine_.get(); }

 public:
  void OnStart() override;
  void OnLateFrame() override;

 private:
  struct Binding {
    const Curve* curve = nullptr;
    Handle<SceneObject> object;  // null: the curve's object or property is missing
    std::size_t offset = 0;      // into the cross-fade snapshot
    const std::vector<float>* rest = nullptr;  // additive curves: the value added to
  };

  void PlayByName(std::string state) { Play(state); }
  void SetTriggerByName(std::string name) { SetTrigger(name); }
  void ResetTriggerByName(std::string name) { ResetTrigger(name); }

  bool EnsureLoaded();
  void Reset(std::shared_ptr<const AnimatorController> machine);
  // Index of a parameter of `type`, or -1 after a warning.
  int Parameter(std::string_view name, ParameterType type, bool forWrite);
  void Enter(int state, float seconds, float fadeSeconds);
  std::vector<Binding>& BindingsOf(int state);
  void CheckTransitions();
  bool Holds(const Condition& c) const;
  void Advance(float seconds);
  void WritePose();
  void WarnOnce(const std::string& key, const std::string& text);
  float StateLength(int state) const;

  std::shared_ptr<const AnimatorController> machine_;
  std::string loadedPath_;
  bool explicitMachine_ = false;
  bool loadTried_ = false;
  std::vector<float> values_;  // one per parameter
  std::vector<std::vector<Binding>> bindings_;
  std::vector<char> bound_;
  int current_ = -1;
  float stateTime_ = 0.0f;
  bool fading_ = false;
  float fadeDuration_ = 0.0f;
  float fadeElapsed_ = 0.0f;
  std::vector<float> snapshot_;
  std::set<std::string> warned_;
  // First value seen of each property additive curves touch, by object and property.
  std::map<std::pair<const SceneObject*, std::string>, std::vector<float>> rest_;
};

}  // namespace engine::anim
