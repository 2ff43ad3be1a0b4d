#pragma once
// Markers for cannon-ball templates: the cannon holds its ball template through MyBall;
// MyBall1 is a second marker of the same kind that no logic refers to.
#include "engine/core/Component.h"

namespace weapons {

class MyBall : public engine::Component {};
class MyBall1 : public engine::Component {};

}  // namespace weapons
