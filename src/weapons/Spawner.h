#pragma once
// A moving source of objects: it clones its template at its own position every spawnFrequency
// seconds of scaled time while it drives forward and turns a fixed amount every frame, so the
// clones fall along a circle. Movement is per frame, not per second: it follows the frame rate
// and goes on while time stands still.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class Spawner : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> prefabToSpawn;
  float spawnFrequency = 6.0f;  // a period in seconds, despite the name
  bool spawnOnStart = false;
  float moveAmount = 5.0f;  // units per frame
  float turnAmount = 5.0f;  // degrees per frame
  bool move = true;         // read by nothing: the spawner always moves

  static void Describe(engine::TypeBuilder<Spawner>& t) {
    t.Field("prefabToSpawn", &Spawner::prefabToSpawn)
        .Field("spawnFrequency", &Spawner::spawnFrequency)
        .Field("spawnOnStart", &Spawner::spawnOnStart)
        .Field("moveAmount", &Spawner::moveAmount)
        .Field("turnAmount", &Spawner::turnAmount)
        .Field("move", &Spawner::move);
  }

  void OnCreate() override;
  void OnFrame() override;

 private:
  void Spawn();
  float spawnTimer = 0.0f;
};

}  // namespace weapons
