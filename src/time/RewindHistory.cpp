/*
 * Grows the ring's block to a power of two and lays the samples out afresh from slot 0.
 */
#include "time/RewindHistory.h"

namespace timecontrol {

void RewindHistory::Reserve(std::size_t slots) {
  if (slots <= slots_.size()) return;
  std::size_t length = 16;
  while (length < slots) length *= 2;
  std::vector<PointInTime> grown(length);
  // Must run before head_ and mask_ change, since operator[] reads the old block through them.
  for (std::size_t i = 0; i < size_; ++i) grown[i] = (*this)[i];
  slots_.swap(grown);
  head_ = 0;
  mask_ = length - 1;
}

}  // namespace timecontrol
