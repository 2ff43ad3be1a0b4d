#include "time/RewindHistory.h"

namespace timecontrol {

void RewindHistory::Reserve(std::size_t slots) {
  if (slots <= slots_.size()) return;
  std::vector<PointInTime> grown(slots);
  for (std::size_t i = 0; i < size_; ++i) grown[i] = (*this)[i];
  slots_.swap(grown);
  head_ = 0;
}

}  // namespace timecontrol
