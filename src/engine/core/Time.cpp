#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/Log.h"

namespace engine {

void Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) {
    log_->Warning("Time scale " + std::to_string(scale) + " refused: it must be finite and not negative");
    return;
  }
  if (scale > kMaxTimeScale) {
    log_->Warning("Time scale " + std::to_string(scale) + " is more than " + std::to_string(kMaxTimeScale) +
                  "; using " + std::to_string(kMaxTimeScale));
    scale = kMaxTimeScale;
  }
  timeScale_ = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    log_->Warning("Fixed step " + std::to_string(seconds) + " refused: it must be finite and positive");
    return;
  }
  // A tiny step would take millions of steps per second of play; a huge one skips collisions.
  const float clamped = std::clamp(seconds, kMinFixedStep, kMaxFixedStep);
  if (clamped != seconds)
    log_->Warning("Fixed step " + std::to_string(seconds) + " s is outside " + std::to_string(kMinFixedStep) + ".." +
                  std::to_string(kMaxFixedStep) + " s; using " + std::to_string(clamped));
  fixedDeltaTime_ = clamped;
}

void Time::SetFixedAccumulator(double seconds) {
  // Owed time is less than one step by definition; anything else is a damaged recording.
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  accumulator_ = std::min(seconds, static_cast<double>(fixedDeltaTime_));
}

int Time::maxFixedStepsPerFrame() const {
  // Enough steps to cover the longest frame at this step, within a hard cap.
  const double cover = std::ceil(static_cast<double>(maximumDeltaTime_) / static_cast<double>(fixedDeltaTime_)) + 1.0;
  return static_cast<int>(std::clamp(cover, 1.0, static_cast<double>(kMaxFixedStepsPerFrame)));
}

void Time::SetMaximumDeltaTime(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    log_->Warning("Maximum frame time " + std::to_string(seconds) + " refused: it must be finite and positive");
    return;
  }
  maximumDeltaTime_ = seconds;
}

void Time::BeginFrame(float frameSeconds) {
  if (!std::isfinite(frameSeconds) || frameSeconds < 0.0f) frameSeconds = 0.0f;
  // A long frame (a hitch, a breakpoint) counts as at most maximumDeltaTime.
  float capped = std::fmin(frameSeconds, maximumDeltaTime_);
  ++frameCount_;
  fixedStepsThisFrame_ = 0;
  unscaledDeltaTime_ = capped;
  unscaledTime_ += static_cast<double>(capped);
  deltaTime_ = capped * timeScale_;
  time_ += static_cast<double>(deltaTime_);
  accumulator_ += static_cast<double>(deltaTime_);
}

bool Time::TakeFixedStep() {
  // A tiny tolerance so that 0.05 s of frames at a 0.02 s step gives two steps and carries
  // 0.01 s rather than losing a step to float rounding.
  const double step = static_cast<double>(fixedDeltaTime_);
  if (accumulator_ + 1e-6 < step) return false;
  // The usual maximum-step rule: a frame that owes more steps than its cap takes the cap and
  // forgets the rest, so a heavy scene slows down instead of falling ever further behind.
  if (fixedStepsThisFrame_ >= maxFixedStepsPerFrame()) {
    accumulator_ = std::fmod(accumulator_, step);
    if (!warnedBehind_) {
      warnedBehind_ = true;
      log_->Warning("Fixed steps fell behind (more than " + std::to_string(maxFixedStepsPerFrame()) +
                    " in one frame); the game runs slower than real time");
    }
    return false;
  }
  ++fixedStepsThisFrame_;
  accumulator_ -= step;
  if (accumulator_ < 0.0) accumulator_ = 0.0;
  return true;
}

void Time::BeginFixedStep() {
  fixedTime_ += static_cast<double>(fixedDeltaTime_);
  inFixedStep_ = true;
}

void Time::EndFixedStep() { inFixedStep_ = false; }

}  // namespace engine
