#include "engine/core/Time.h"

#include <cmath>
#include <string>

#include "common/Log.h"

namespace engine {

void Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) {
    log_->Warning("Time scale " + std::to_string(scale) + " refused: it must be finite and not negative");
    return;
  }
  timeScale_ = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    log_->Warning("Fixed step " + std::to_string(seconds) + " refused: it must be finite and positive");
    return;
  }
  fixedDeltaTime_ = seconds;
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
