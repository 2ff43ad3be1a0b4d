#pragma once
// The history of one rewindable object: newest sample at index 0, oldest at the back. A ring
// over one block of slots, so inserting at the front and dropping at the back cost the same
// whatever the length, and a full window records without allocating. The block is a power of
// two long, so wrapping round is a mask: at most twice the samples' size, and for the game's
// windows (251, 358, 501, 2001 samples) under 1.03 times.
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
    if (size_ == slots_.size()) Reserve(size_ + 1);
    head_ = (head_ - 1) & mask_;
    slots_[head_] = p;
    ++size_;
    // The next step writes the slot before this one. Hundreds of histories each take one
    // sample a step, so that slot was last touched a whole window ago and has left the
    // cache; asking for it now hides the miss behind the other bodies' steps.
    Prefetch(&slots_[(head_ - 1) & mask_]);
  }
  // Callers check empty() first.
  const PointInTime& PopFront() {
    const PointInTime& p = slots_[head_];
    head_ = (head_ + 1) & mask_;
    --size_;
    Prefetch(&slots_[(head_ + 1) & mask_]);  // the one after this step's, as above
    return p;
  }
  void PopBack() { --size_; }

  // 0 is the newest sample.
  const PointInTime& operator[](std::size_t i) const { return slots_[(head_ + i) & mask_]; }
  const PointInTime& front() const { return (*this)[0]; }
  const PointInTime& back() const { return (*this)[size_ - 1]; }

 private:
  static void Prefetch(const PointInTime* slot) {
    // A sample may straddle two cache lines.
    __builtin_prefetch(slot, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(slot) + sizeof(PointInTime) - 1, 1);
  }

  std::vector<PointInTime> slots_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;  // slots_.size() - 1
};

}  // namespace timecontrol
