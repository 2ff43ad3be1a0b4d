#pragma once
#include <cstdint>

namespace common {

// Physics layers 0..31. Layer 2 is the ignore-ray-cast layer.
inline constexpr int kIgnoreRaycastLayer = 2;

struct LayerMask {
  uint32_t bits = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t b) : bits(b) {}
  static constexpr LayerMask Everything() { return LayerMask{0xFFFFFFFFu}; }
  static constexpr LayerMask Nothing() { return LayerMask{0u}; }
  // What a query sees unless told otherwise: every layer but the ignore-ray-cast one.
  static constexpr LayerMask DefaultQuery() { return LayerMask{~(1u << kIgnoreRaycastLayer)}; }
  static constexpr LayerMask Of(int layer) { return LayerMask{layer >= 0 && layer < 32 ? (1u << layer) : 0u}; }

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0; }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask{bits | o.bits}; }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask{bits & o.bits}; }
  constexpr LayerMask operator~() const { return LayerMask{~bits}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace common
