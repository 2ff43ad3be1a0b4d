#pragma once
// The colour shop: six colours, each on offer (1) or taken (2), kept in the preferences store
// under "red", "yel", "gre", "blu", "bla" and "li". `ItemM` loads the states and shows each
// colour's shop object while it is on offer; `ShopT`'s buttons take colours; the colours taken
// paint the balls the player throws.
#include <array>
#include <cstdint>
#include <vector>

#include "common/Colour.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Runtime;
}

namespace menus {

class ItemM : public engine::Component {
 public:
  static constexpr int kOnOffer = 1;
  static constexpr int kTaken = 2;

  engine::Handle<engine::SceneObject> Red;
  static int32_t red;
  engine::Handle<engine::SceneObject> Yellow;
  static int32_t yel;
  engine::Handle<engine::SceneObject> Green;
  static int32_t gre;
  engine::Handle<engine::SceneObject> Blue;
  static int32_t blu;
  engine::Handle<engine::SceneObject> Black;
  static int32_t bla;
  engine::Handle<engine::SceneObject> Light;
  static int32_t li;

  static void Describe(engine::TypeBuilder<ItemM>& t) {
    t.Field("Red", &ItemM::Red)
        .Field("Yellow", &ItemM::Yellow)
        .Field("Green", &ItemM::Green)
        .Field("Blue", &ItemM::Blue)
        .Field("Black", &ItemM::Black)
        .Field("Light", &ItemM::Light)
        .Operation("ReseT", &ItemM::ReseT);
  }

  void OnStart() override;
  void OnFrame() override;
  void ReseT();

  // The six colours in the shop's order: their keys, their states and what they paint.
  struct Colour {
    const char* key;
    int32_t* state;
    common::Colour paint;
  };
  static const std::array<Colour, 6>& Colours();
  // Back to "no ItemM has started" (each run starts so; tests reset between cases).
  static void ResetStates();
};

class ShopT : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ShopT>& t) {
    t.Operation("Red", &ShopT::Red)
        .Operation("Yellow", &ShopT::Yellow)
        .Operation("Green", &ShopT::Green)
        .Operation("Blue", &ShopT::Blue)
        .Operation("Black", &ShopT::Black)
        .Operation("Light", &ShopT::Light);
  }

  // Red is taken whatever its state; the others only while on offer.
  void Red();
  void Yellow() { TakeIfOnOffer(1); }
  void Green() { TakeIfOnOffer(2); }
  void Blue() { TakeIfOnOffer(3); }
  void Black() { TakeIfOnOffer(4); }
  void Light() { TakeIfOnOffer(5); }

 private:
  void TakeIfOnOffer(int colour);
  void Take(int colour);
};

// The colours taken in the shop, in the shop's order; the balls the player throws take turns
// with them. Before any `ItemM` of this run has loaded the states they are read from the
// preferences store (without touching the shop's states); a stored value that is not a state is
// ignored. Empty: the balls keep their plain look.
std::vector<common::Colour> TakenColours(engine::Runtime& rt);

}  // namespace menus
