#pragma once
// What the retained UI draws: pictures and text. Both take the pointer by default (a label on
// a button passes its presses to the button above it).
#include <memory>
#include <string>

#include "common/Colour.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Texture.h"

namespace engine::ui {

class Image : public Component {
 public:
  // A texture from content ("textures/ball.png"); none: a plain rectangle of `colour`.
  std::shared_ptr<render::Texture> sprite;
  common::Colour colour = common::Colour::White();
  bool raycastTarget = true;

  static void Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite).Field("colour", &Image::colour).Field("raycastTarget", &Image::raycastTarget);
  }
};

enum class TextAlign : int {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Component {
 public:
  std::string text;
  // Reference pixels; scaled with the canvas.
  float fontSize = 28.0f;
  common::Colour colour = common::Colour::Black();
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wordWrap = true;
  bool raycastTarget = true;

  static void Describe(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("colour", &Text::colour)
        .Field("alignment", &Text::alignment)
        .Field("wordWrap", &Text::wordWrap)
        .Field("raycastTarget", &Text::raycastTarget);
  }
};

}  // namespace engine::ui
