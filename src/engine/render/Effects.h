#pragma once
// Camera effects. An OutlineEffect on a camera's object draws a line around every object that
// carries an Outline marker; a GreyscaleEffect turns the camera's picture grey while enabled.
#include "common/Colour.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine::render {

// Marks an object (with its renderers and those of its children) for outlining.
class Outline : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Outline>&) {}
  void OnEnable() override;
  void OnDisable() override;
  int registryIndex = -1;
};

class OutlineEffect : public engine::Component {
 public:
  common::Colour lineColour0{1, 0, 0, 1};  // the line colour every outline is drawn in
  common::Colour lineColour1{0, 1, 0, 1};
  common::Colour lineColour2{0, 0, 1, 1};
  float lineThickness = 2.0f;  // pixels, 1..4

  static void Describe(engine::TypeBuilder<OutlineEffect>& t) {
    t.Field("lineColour0", &OutlineEffect::lineColour0)
        .Field("lineColour1", &OutlineEffect::lineColour1)
        .Field("lineColour2", &OutlineEffect::lineColour2)
        .Field("lineThickness", &OutlineEffect::lineThickness);
  }
};

class GreyscaleEffect : public engine::Component {
 public:
  float strength = 1.0f;  // 0 leaves colours, 1 is fully grey

  static void Describe(engine::TypeBuilder<GreyscaleEffect>& t) { t.Field("strength", &GreyscaleEffect::strength); }
};

}  // namespace engine::render
