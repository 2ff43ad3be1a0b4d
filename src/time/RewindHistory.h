#pragma once
// The history of one rewindable object: newest sample at index 0, oldest at the back. A ring
// over one block of slots, so inserting at the front and dropping at the back cost the same
// whatever the length, and a full window records without allocating.
#include <cstddef>
#include <vector>

#include "time/PointInTime.h"

namespace timecontrol {

class RewindHistory {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return slots_.size(); }

  // Room for at least `slots` samples, keeping the order. The window calls it when it grows,
  // so the block is made once per window size and not per step.
  void Reserve(std::size_t slots);

  void PushFront(const PointInTime& p) {
    if (size_ == slots_.size()) Reserve(slots_.empty() ? 16 : slots_.size() * 2);
    head_ = head_ == 0 ? slots_.size() - 1 : head_ - 1;
    slots_[head_] = p;
    ++size_;
  }
  // Callers check empty() first.
  PointInTime PopFront() {
    PointInTime p = slots_[head_];
    head_ = head_ + 1 == slots_.size() ? 0 : head_ + 1;
    --size_;
    return p;
  }
  void PopBack() { --size_; }

  // 0 is the newest sample.
  const PointInTime& operator[](std::size_t i) const {
    std::size_t at = head_ + i;
    if (at >= slots_.size()) at -= slots_.size();
    return slots_[at];
  }
  const PointInTime& front() const { return (*this)[0]; }
  const PointInTime& back() const { return (*this)[size_ - 1]; }

 private:
  std::vector<PointInTime> slots_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace timecontrol
