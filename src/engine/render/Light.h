#pragma once
// Lights. The renderer uses the brightest enabled directional light, with its shadow map, and
// up to four point lights nearest each camera. Switching a light off is disabling it.
#include "common/Colour.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine::render {

enum class LightType { Directional = 0, Point = 1 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public engine::Component {
 public:
  LightType lightType = LightType::Point;
  common::Colour colour = common::Colour::White();
  float intensity = 1.0f;
  float range = 10.0f;  // point lights: distance at which the light has faded out
  LightShadows shadows = LightShadows::None;

  static void Describe(engine::TypeBuilder<Light>& t);
  void OnEnable() override;
  void OnDisable() override;

  // Lights are switched with enabled; these read better at call sites.
  bool isOn() const { return enabled(); }
  void SetOn(bool on) { SetEnabled(on); }
};

}  // namespace engine::render
