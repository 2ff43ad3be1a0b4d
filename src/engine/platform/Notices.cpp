#include "engine/platform/Notices.h"

namespace engine::platform {

void Notices::Post(const std::string& kind, std::string text) {
  std::lock_guard lock(mutex_);
  if (!kinds_.insert(kind).second) return;
  posted_.push_back(text);
  queue_.push_back(std::move(text));
}

std::optional<std::string> Notices::Current(double now) {
  std::lock_guard lock(mutex_);
  while (!queue_.empty()) {
    if (!shownSince_) shownSince_ = now;
    if (now - *shownSince_ < kShowSeconds) return queue_.front();
    queue_.pop_front();
    shownSince_.reset();
  }
  return std::nullopt;
}

std::vector<std::string> Notices::Posted() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

}  // namespace engine::platform
