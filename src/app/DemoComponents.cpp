/*
 * Per-frame behaviours that turn an object or steer its navigation agent and animator, looked up
 * anew each frame. `RouteWalker` sends its agent off in GoTo and counts standing time only once it
 * has arrived; `Chaser` renews its destination every frame while not frozen, since its target
 * moves.
 */
#include "app/DemoComponents.h"

#include <algorithm>

#include "common/Quaternion.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"

namespace app {

void Spinner::OnFrame() {
  transform().Rotate(common::Vector3::Up(), degreesPerSecond * runtime().time().deltaTime(), engine::Space::World);
}

void RouteWalker::GoTo(int point) {
  engine::SceneObject* r = route.get();
  auto* agent = GetComponent<engine::nav::NavAgent>();
  if (!r || !agent) return;
  const auto& points = r->transform().children();
  if (points.empty()) return;
  // With 4 points, GoTo(4) wraps to 0 and closes the round; the remainder also keeps the index
  // valid if the route has lost children since the last call.
  point_ = point % static_cast<int>(points.size());
  stood_ = 0.0f;
  agent->SetDestination(points[static_cast<std::size_t>(point_)]->position());
}

void RouteWalker::OnStart() {
  if (!route) log().Warning("RouteWalker on '" + object().name() + "' has no route to walk");
  GoTo(0);
}

void RouteWalker::OnFrame() {
  auto* agent = GetComponent<engine::nav::NavAgent>();
  if (!agent) return;
  if (auto* anim = GetComponent<engine::anim::Animator>()) anim->SetBool("isWalking", agent->velocity().Magnitude() > 0.2f);
  if (!agent->arrived()) return;
  stood_ += runtime().time().deltaTime();
  if (stood_ >= pause) GoTo(point_ + 1);
}

void Chaser::OnFrame() {
  auto* agent = GetComponent<engine::nav::NavAgent>();
  auto* anim = GetComponent<engine::anim::Animator>();
  if (auto* input = runtime().Service<engine::input::Input>(); input && !freezeKey.empty() && input->KeyPressed(freezeKey))
    ToggleFreeze();
  // An empty handle is looked up again each frame, so a player that appears later is still found.
  if (!player_) player_ = runtime().FindWithTag("Player");
  engine::SceneObject* player = player_.get();
  if (agent && player && !frozen) {
    agent->SetDestination(player->transform().position());
    if (agent->remainingDistance() <= agent->stoppingDistance) {
      common::Vector3 to = player->transform().position() - transform().position();
      // Without the height the figure turns level instead of tilting; the length test below avoids
      // normalising a near-zero vector.
      to.y = 0.0f;
      if (to.SqrMagnitude() > 1e-4f) {
        // A frame of 0.02 s closes a fifth of the turn; from 0.1 s on, the cap of 1 keeps Lerp
        // from overshooting.
        const float turn = std::min(1.0f, runtime().time().deltaTime() * 10.0f);
        transform().SetRotation(common::Quaternion::Lerp(transform().rotation(), common::Quaternion::LookRotation(to.Normalized()), turn));
      }
      if (anim) anim->Play("Attack");
    } else if (anim) {
      anim->Play("Walk");
    }
  }
  if (frozen && agent) agent->SetVelocity({});
  if (anim) anim->speed = frozen ? 0.0f : 1.0f;
}

void RegisterDemoTypes(engine::TypeRegistry& registry) {
  registry.Register<Spinner>("Spinner");
  registry.Register<RouteWalker>("RouteWalker");
  registry.Register<Chaser>("Chaser");
}

}  // namespace app
