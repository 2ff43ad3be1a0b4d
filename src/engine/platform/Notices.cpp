/*
 * Keeps a mutex-guarded queue whose front notice is timed from the first poll that finds it there,
 * so waiting costs a notice none of its showing time.
 */
#include "engine/platform/Notices.h"

namespace engine::platform {

void Notices::Post(const std::string& kind, std::string text, Repeat repeat) {
  std::lock_guard lock(mutex_);
  const bool first = kinds_.insert(kind).second;
  if (!first && repeat == Repeat::Once) return;
  posted_.push_back(text);
  if (repeat == Repeat::Every) {
    for (std::size_t i = 0; i < queue_.size(); ++i) {
      if (queue_[i].kind != kind) continue;
      queue_[i].text = std::move(text);
      // shownSince_ times the front entry, so new text for one further back must not restart it.
      if (i == 0) shownSince_.reset();
      return;
    }
  }
  queue_.push_back({kind, std::move(text)});
}

std::optional<std::string> Notices::Current(double now) {
  std::lock_guard lock(mutex_);
  while (!queue_.empty()) {
    if (!shownSince_) shownSince_ = now;
    // First asked for at 10.0, a notice shows until just before 14.0; the call that drops it
    // starts the next.
    if (now - *shownSince_ < kShowSeconds) return queue_.front().text;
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
