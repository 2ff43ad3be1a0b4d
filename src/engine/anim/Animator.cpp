/*
 * Runs one state machine on an object and its children. Parameter calls, Play and the frame hooks
 * go through EnsureLoaded, which loads the machine on demand; Reset then refills the parameter
 * values and enters the default state. Each late frame, Advance takes at most one transition,
 * moves the clock and writes the pose. State changes go through Enter, which resolves the state's
 * curves to objects with BindingsOf and, for a cross-fade, stores the values that WritePose mixes
 * from.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimService.h"
#include "engine/core/Runtime.h"

namespace engine::anim {

namespace {

// Children named by a '/'-separated path below `from`; null when one is missing.
SceneObject* FindPath(SceneObject& from, std::string_view path, std::string& missing) {
  SceneObject* o = &from;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are passed over, so "Panel//Icon" and "Panel/Icon/" find the same child as
    // "Panel/Icon".
    if (name.empty()) continue;
    Transform* t = o->transform().Find(name);
    if (!t) {
      missing = std::string(name);
      return nullptr;
    }
    o = &t->object();
  }
  return o;
}

std::string WithArticle(ParameterType t) { return (t == ParameterType::Int ? "an " : "a ") + std::string(ParameterTypeName(t)); }

}  // namespace

// --- loading ---------------------------------------------------------------------------------

bool Animator::EnsureLoaded() {
  // A machine handed to SetController wins over the `controller` path from then on, even when it
  // is null.
  if (explicitMachine_) return machine_ != nullptr;
  // A path is tried once, failed or not; assigning a different one to `controller` reloads on the
  // next call.
  if (loadTried_ && loadedPath_ == controller) return machine_ != nullptr;
  loadTried_ = true;
  loadedPath_ = controller;
  if (controller.empty()) {
    WarnOnce("#nomachine", "Animator on '" + object().name() + "' has no state machine file");
    Reset(nullptr);
    return false;
  }
  Reset(EnsureAnimService(runtime()).LoadController(controller));
  return machine_ != nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> machine) {
  explicitMachine_ = true;
  Reset(std::move(machine));
}

void Animator::Reset(std::shared_ptr<const AnimatorController> machine) {
  machine_ = std::move(machine);
  values_.clear();
  // Bindings point at curves inside the previous machine's clips, so they must go with it.
  bindings_.clear();
  bound_.clear();
  rest_.clear();
  current_ = -1;
  stateTime_ = 0.0f;
  fading_ = false;
  if (!machine_) return;
  for (const ParameterDef& p : machine_->parameters) values_.push_back(p.defaultValue);
  bindings_.resize(machine_->states.size());
  bound_.assign(machine_->states.size(), 0);
  Enter(machine_->defaultState, 0.0f, 0.0f);
}

bool Animator::isIdle() { return !EnsureLoaded(); }

void Animator::WarnOnce(const std::string& key, const std::string& text) {
  // The prefix in a key keeps kinds of message apart, so a parameter and a state of the same name
  // do not silence each other.
  if (warned_.insert(key).second) log().Warning(text);
}

// --- parameters ------------------------------------------------------------------------------

int Animator::Parameter(std::string_view name, ParameterType type, bool forWrite) {
  if (!EnsureLoaded()) return -1;
  int i = machine_->FindParameter(name);
  const std::string who = "Animator on '" + object().name() + "'";
  if (i < 0) {
    WarnOnce("p:" + std::string(name), who + " has no parameter '" + std::string(name) + "'");
    return -1;
  }
  ParameterType actual = machine_->parameters[static_cast<std::size_t>(i)].type;
  // Types are not converted: SetFloat on an int parameter changes nothing, and GetFloat on it
  // gives 0.
  if (actual != type) {
    WarnOnce("t:" + std::string(name), who + ": parameter '" + std::string(name) + "' is " + WithArticle(actual) + ", not " +
                                           WithArticle(type));
    return -1;
  }
  (void)forWrite;
  return i;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name, ParameterType::Bool, true); i >= 0) values_[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) {
  int i = Parameter(name, ParameterType::Bool, false);
  return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  // All parameters share one float array, so ints are exact up to 16777216 either side of zero.
  if (int i = Parameter(name, ParameterType::Int, true); i >= 0) values_[static_cast<std::size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) {
  int i = Parameter(name, ParameterType::Int, false);
  return i >= 0 ? static_cast<int>(values_[static_cast<std::size_t>(i)]) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  // NaN would fail every comparison but True and NotEquals, so it is kept out of the values that
  // conditions read.
  if (!std::isfinite(value)) {
    WarnOnce("f:" + std::string(name), "Animator on '" + object().name() + "': parameter '" + std::string(name) +
                                           "' given a value that is not a finite number");
    return;
  }
  if (int i = Parameter(name, ParameterType::Float, true); i >= 0) values_[static_cast<std::size_t>(i)] = value;
}
float Animator::GetFloat(std::string_view name) {
  int i = Parameter(name, ParameterType::Float, false);
  return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
  // Stays set across frames until a transition that tests it is taken, or ResetTrigger or a reload
  // clears it.
  if (int i = Parameter(name, ParameterType::Trigger, true); i >= 0) values_[static_cast<std::size_t>(i)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Parameter(name, ParameterType::Trigger, true); i >= 0) values_[static_cast<std::size_t>(i)] = 0.0f;
}

// --- states ------------------------------------------------------------------------------------

bool Animator::HasState(std::string_view state) { return EnsureLoaded() && machine_->FindState(state) >= 0; }

void Animator::Play(std::string_view state) {
  if (!EnsureLoaded()) return;
  int i = machine_->FindState(state);
  if (i < 0) {
    WarnOnce("s:" + std::string(state), "Animator on '" + object().name() + "' has no state '" + std::string(state) + "' to play");
    return;
  }
  // Playing the current state again lets it run on; during a fade it restarts the state and ends
  // the fade at once.
  if (i == current_ && !fading_) return;
  Enter(i, 0.0f, 0.0f);
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!EnsureLoaded()) return;
  int i = machine_->FindState(state);
  if (i < 0) {
    WarnOnce("s:" + std::string(state), "Animator on '" + object().name() + "' has no state '" + std::string(state) + "' to play");
    return;
  }
  if (!std::isfinite(normalizedTime)) normalizedTime = 0.0f;
  // Unlike the overload above, this restarts even the current state; 0.5 on a 0.25 second clip
  // starts at 0.125 seconds.
  Enter(i, normalizedTime * StateLength(i), 0.0f);
}

std::string Animator::currentStateName() const {
  return machine_ && current_ >= 0 ? machine_->states[static_cast<std::size_t>(current_)].name : std::string();
}

float Animator::StateLength(int state) const {
  const auto& clip = machine_->states[static_cast<std::size_t>(state)].clip;
  return clip ? clip->length : 0.0f;
}

// Not wrapped: a looping clip gives 2.5 halfway through its third pass.
float Animator::normalizedTime() const {
  if (!machine_ || current_ < 0) return 0.0f;
  float len = StateLength(current_);
  // A state with nothing to play has always finished its pass.
  return len > 0.0f ? stateTime_ / len : 1.0f;
}

std::vector<Animator::Binding>& Animator::BindingsOf(int state) {
  auto s = static_cast<std::size_t>(state);
  // Resolved once per state; children added later are not picked up until the machine is reset.
  if (bound_[s]) return bindings_[s];
  bound_[s] = 1;
  const auto& clip = machine_->states[s].clip;
  if (!clip) return bindings_[s];
  std::size_t offset = 0;
  for (const Curve& c : clip->curves) {
    Binding b;
    b.curve = &c;
    b.offset = offset;
    // Offsets count skipped curves too: a three-float curve and then a four-float one get 0 and 3,
    // and the snapshot holds 7 floats.
    offset += static_cast<std::size_t>(c.width);
    std::string missing;
    SceneObject* target = FindPath(object(), c.path, missing);
    // A clip shared by several objects may not fit this one: that curve is skipped, the rest play.
    if (!target)
      WarnOnce("b:" + clip->file + c.where, clip->file + ": " + c.where + ": '" + object().name() + "' has no child '" +
                                                 missing + "' (path '" + c.path + "')");
    else if (!c.target.target->Has(*target))
      WarnOnce("b:" + clip->file + c.where,
               clip->file + ": " + c.where + ": '" + target->name() + "' has nothing to animate as " + c.property);
    else
      b.object = target;
    if (b.object && c.additive) {
      // Keyed by object and property, so states share one rest value. Reading it anew for another
      // state would take the already moved value: a rest of 10 moved by 5 would be read as 15, and
      // the next offset of 5 would give 20.
      auto [it, fresh] = rest_.try_emplace({target, c.property});
      if (fresh) {
        it->second.assign(static_cast<std::size_t>(c.width), 0.0f);
        c.target.Read(*target, it->second.data());
      }
      b.rest = &it->second;
    }
    bindings_[s].push_back(b);
  }
  return bindings_[s];
}

void Animator::Enter(int state, float seconds, float fadeSeconds) {
  auto& binds = BindingsOf(state);
  fading_ = fadeSeconds > 0.0f && current_ >= 0;
  if (fading_) {
    // The cross-fade starts from the pose as it stands now.
    std::size_t total = 0;
    for (const Binding& b : binds) total = b.offset + static_cast<std::size_t>(b.curve->width);
    snapshot_.assign(total, 0.0f);
    // Read from the objects, not from the old clip, so a fade that interrupts another goes on from
    // the half-mixed values.
    for (const Binding& b : binds)
      if (SceneObject* o = b.object.get()) b.curve->target.Read(*o, &snapshot_[b.offset]);
    fadeDuration_ = fadeSeconds;
    fadeElapsed_ = 0.0f;
  }
  current_ = state;
  stateTime_ = seconds;
}

bool Animator::Holds(const Condition& c) const {
  float v = values_[static_cast<std::size_t>(c.parameter)];
  switch (c.mode) {
    case ConditionMode::True: return v != 0.0f;
    case ConditionMode::False: return v == 0.0f;
    case ConditionMode::Greater: return v > c.value;
    case ConditionMode::Less: return v < c.value;
    case ConditionMode::Equals: return v == c.value;
    case ConditionMode::NotEquals: return v != c.value;
  }
  return false;
}

void Animator::CheckTransitions() {
  // At most one transition a frame, so a ring of always-true transitions cannot spin.
  for (const TransitionDef& t : machine_->transitions) {
    if (t.from != current_ && t.from != TransitionDef::kAnyState) continue;
    // Otherwise an any-state transition whose conditions stay true would re-enter its own target
    // each frame and hold it at its start. A transition from a state to itself by index is still
    // allowed.
    if (t.from == TransitionDef::kAnyState && t.to == current_) continue;
    // Measured in passes: 0.9 on a 2 second clip waits for 1.8 seconds, and a state without a clip
    // meets an exit time up to 1 at once.
    if (t.exitTime && normalizedTime() < *t.exitTime) continue;
    bool all = true;
    for (const Condition& c : t.conditions)
      if (!Holds(c)) {
        all = false;
        break;
      }
    if (!all) continue;
    // Triggers are used up once every condition holds, so a trigger waits while another condition
    // or the exit time still blocks.
    for (const Condition& c : t.conditions)
      if (machine_->parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Trigger)
        values_[static_cast<std::size_t>(c.parameter)] = 0.0f;
    Enter(t.to, 0.0f, t.duration);
    return;
  }
}

void Animator::Advance(float seconds) {
  // Comes before the clock moves, so a state just entered gets this frame's step: at speed 1, a
  // 0.25 second fade and a 0.05 second frame mix the first pose at 0.2.
  CheckTransitions();
  float step = seconds * speed;
  stateTime_ += step * machine_->states[static_cast<std::size_t>(current_)].speed;
  if (fading_) {
    // Counted by size, so a negative `speed` still ends the fade; the state's own speed does not
    // affect it.
    fadeElapsed_ += std::fabs(step);
    if (fadeElapsed_ >= fadeDuration_) fading_ = false;
  }
  WritePose();
}

void Animator::WritePose() {
  const auto& clip = machine_->states[static_cast<std::size_t>(current_)].clip;
  // A state without a clip writes nothing, leaving the properties at their last values.
  if (!clip) return;
  const float t = clip->ClipTime(stateTime_);
  const float w = fading_ && fadeDuration_ > 0.0f ? fadeElapsed_ / fadeDuration_ : 1.0f;
  // A curve's width must fit these 16 floats.
  float value[16];
  float mixed[16];
  for (const Binding& b : BindingsOf(current_)) {
    SceneObject* o = b.object.get();
    if (!o) continue;
    b.curve->Evaluate(t, value);
    // Added before the fade mix, because the snapshot holds full values, not offsets.
    if (b.rest)
      for (int i = 0; i < b.curve->width; ++i) value[i] += (*b.rest)[static_cast<std::size_t>(i)];
    if (w < 1.0f && b.offset + static_cast<std::size_t>(b.curve->width) <= snapshot_.size()) {
      MixValues(b.curve->blend, b.curve->width, &snapshot_[b.offset], value, w, mixed);
      b.curve->target.Write(*o, mixed);
    } else {
      b.curve->target.Write(*o, value);
    }
  }
}

// --- hooks ------------------------------------------------------------------------------------

void Animator::OnStart() { EnsureLoaded(); }

void Animator::OnLateFrame() {
  if (!EnsureLoaded() || current_ < 0) return;
  Advance(runtime().time().deltaTime());
}

}  // namespace engine::anim
