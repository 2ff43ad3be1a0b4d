#pragma once
// Small value types of the drawing layer.
#include <string>

#include "common/Vector.h"

namespace engine::render {

// A half-line in world space. `direction` is unit length.
struct Ray {
  common::Vector3 origin;
  common::Vector3 direction{0, 0, 1};
  common::Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Shader vector properties carry four floats.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
  constexpr bool operator==(const Vector4&) const = default;
};

// A rectangle: position of its lower-left corner and its size (viewport units or pixels).
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
  constexpr bool operator==(const Rect&) const = default;
};

// One display mode: pixels and refresh rate in hertz.
struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
  constexpr bool operator==(const Resolution&) const = default;
};

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };
enum class ShadowResolution { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };
enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };
enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

// The names the quality screen stores and shows ("Disable", "HardOnly", "All"; "Low" ... "VeryHigh").
const char* ShadowQualityName(ShadowQuality q);
const char* ShadowResolutionName(ShadowResolution r);
// False when `name` is not one of the names above (compared exactly).
bool ParseShadowQuality(const std::string& name, ShadowQuality& out);
bool ParseShadowResolution(const std::string& name, ShadowResolution& out);
// Side in texels of the directional light's shadow map.
int ShadowMapSize(ShadowResolution r);

}  // namespace engine::render
