#pragma once
// The animation layer's back-end: the property registry clips bind through, and the cache of
// clip and state-machine files (each loaded once per path; a bad file is reported once).
// Animators evaluate themselves in their late frame step, after every frame step has set its
// parameters, so the pose written is the one of this frame.
#include <map>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/PropertyTarget.h"
#include "engine/core/EngineService.h"

namespace engine {
class Runtime;
}

namespace engine::anim {

class AnimService final : public EngineService {
 public:
  explicit AnimService(Runtime& rt);

  // Other layers add what their components can animate ("CanvasGroup.alpha", ...).
  PropertyTargets& properties() { return properties_; }

  // Null when the file cannot be used; its one error line ("file: place: reason") is logged
  // the first time it is asked for.
  std::shared_ptr<const AnimatorController> LoadController(const std::string& path);
  // Null with `error` set when the clip file cannot be used (the caller reports it).
  std::shared_ptr<const AnimationClip> LoadClip(const std::string& path, std::string& error);
  // Forgets every loaded file (content was edited).
  void ClearCache();

 private:
  // Parses a content file; false with ctx's error set.
  bool ReadJson(const std::string& path, Json& out, ReadContext& ctx);

  struct ClipEntry {
    std::shared_ptr<const AnimationClip> clip;
    std::string error;
  };
  Runtime* rt_;
  PropertyTargets properties_;
  std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;  // null: failed
  std::map<std::string, ClipEntry> clips_;
};

// The runtime's animation service, installed on first use. Safe to call in any install order.
AnimService& EnsureAnimService(Runtime& rt);

}  // namespace engine::anim
