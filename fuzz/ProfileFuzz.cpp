// Any bytes as the profile file: decoding never crashes nor allocates past the input, and
// whatever decodes encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/SaveStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto state = engine::platform::DecodeDataState(bytes, why);
  if (!state) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (engine::platform::EncodeDataState(*state) != bytes) std::abort();
  return 0;
}
