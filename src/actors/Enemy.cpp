/*
 * Steers a chasing figure through handles that OnCreate looks up once and OnFrame resolves again
 * each frame, skipping whatever part has no target. The time manager's flag splits the frame:
 * while it is clear the figure walks, turns and attacks, and while it is set only the agent's
 * velocity and the animator's speed are written.
 */
#include "actors/Enemy.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace actors {

void Enemy::OnCreate() {
  anim = GetComponent<engine::anim::Animator>();
  agent = GetComponent<engine::nav::NavAgent>();
  player = runtime().FindWithTag("Player");
  timemanager = timecontrol::TimeManager::Find(runtime());
  const std::string who = "Enemy on " + object().name();
  if (!agent) log().Warning(who + " has no NavAgent; it cannot walk");
  if (!player) log().Warning(who + " finds no object tagged \"Player\" to chase");
  if (!timemanager) log().Warning(who + " finds no TimeManager on an object tagged \"TimeManager\"; stop time leaves it moving");
}

void Enemy::OnFrame() {
  timecontrol::TimeManager* manager = timemanager.get();
  // With no time manager the figure counts as running.
  const bool stopped = manager && manager->TimeIsStopped;
  engine::nav::NavAgent* walker = agent.get();
  engine::anim::Animator* animator = anim.get();
  if (!stopped) {
    engine::SceneObject* target = player.get();
    if (walker && target) {
      const common::Vector3 at = target->transform().position();
      walker->SetDestination(at);
      if (walker->remainingDistance() <= walker->stoppingDistance) {
        const common::Vector3 to = at - transform().position();
        // The full direction, so a player above the enemy tilts it upwards.
        if (to.SqrMagnitude() > 0.0f) {
          // The share of the turn made this frame: 0.2 at 0.02 s, and capped at 1 from 0.1 s up so
          // a long frame cannot overshoot.
          const float turn = std::min(1.0f, runtime().time().deltaTime() * 10.0f);
          transform().SetRotation(common::Quaternion::Lerp(transform().rotation(), common::Quaternion::LookRotation(to), turn));
        }
        if (animator) animator->Play("Attack");
      }
    }
  }
  if (stopped) {
    if (walker) walker->SetVelocity({});
    if (animator) animator->speed = 0.0f;
  } else if (animator) {
    // Written on every running frame, so it undoes the freeze and also overrides a speed set
    // elsewhere.
    animator->speed = 1.0f;
  }
}

}  // namespace actors
