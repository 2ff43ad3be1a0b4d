#pragma once
// Game time shared by every component. The game writes the time scale and the fixed step
// through this one object; the last writer wins.
#include <cstdint>

namespace common { class Log; }

namespace engine {

class Time {
 public:
  // Bounds on what any file or caller may set.
  static constexpr float kMinFixedStep = 0.0001f;
  static constexpr float kMaxFixedStep = 1.0f;
  static constexpr float kMaxTimeScale = 100.0f;
  static constexpr int kMaxFixedStepsPerFrame = 1000;

  explicit Time(common::Log& log) : log_(&log) {}

  // Scaled seconds of this frame (inside a fixed step: the fixed step length).
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float timeScale() const { return timeScale_; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  // Scaled seconds since start (inside a fixed step: the time of that step).
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double fixedTime() const { return fixedTime_; }
  double unscaledTime() const { return unscaledTime_; }
  // Seconds of real time since start: the sum of the frame times the runtime was given.
  double realtimeSinceStartup() const { return unscaledTime_; }
  uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // Refuses negative and non-finite values with a warning; more than kMaxTimeScale is clamped.
  void SetTimeScale(float scale);
  // Refuses values that are not positive and finite with a warning; clamps the rest to
  // kMinFixedStep..kMaxFixedStep (with a warning).
  void SetFixedDeltaTime(float seconds);
  void SetMaximumDeltaTime(float seconds);

  // Runtime only.
  void BeginFrame(float frameSeconds);
  // Takes one fixed step from the accumulator when a whole step is owed. Asked once per step,
  // so a fixed step changed by a fixed-step hook counts from the next step on.
  bool TakeFixedStep();
  void BeginFixedStep();
  void EndFixedStep();
  double fixedAccumulator() const { return accumulator_; }
  // Input replays only: the part of a fixed step that was owed when their recording began, so
  // the replayed frames take their fixed steps where the recorded frames did.
  // Clamped to 0..one fixed step.
  void SetFixedAccumulator(double seconds);
  // Fixed steps one frame may take: enough for the longest frame, at most kMaxFixedStepsPerFrame.
  int maxFixedStepsPerFrame() const;

 private:
  common::Log* log_;
  float timeScale_ = 1.0f;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double fixedTime_ = 0.0;
  double unscaledTime_ = 0.0;
  double accumulator_ = 0.0;
  uint64_t frameCount_ = 0;
  int fixedStepsThisFrame_ = 0;
  bool inFixedStep_ = false;
  bool warnedBehind_ = false;
};

}  // namespace engine
