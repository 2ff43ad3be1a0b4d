#pragma once
// Scenes by name and build index. content/scenes/build.json fixes the indices
// ({"scenes": ["Loading", "Menu", ...]}; index 0 is the loading and consent screen); each scene
// is content/scenes/<name>.json. A load asked for during a frame happens at its very end.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Runtime;

class SceneManager {
 public:
  explicit SceneManager(Runtime& rt) : runtime_(&rt) {}

  void LoadBuildList();
  const std::vector<std::string>& buildList() const { return build_; }
  int BuildIndexOf(const std::string& name) const;

  // Asks for a load at the end of this frame; the last request in a frame wins.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  bool loadPending() const { return pending_.has_value(); }

  const std::string& activeSceneName() const { return activeName_; }
  int activeSceneBuildIndex() const { return BuildIndexOf(activeName_); }

  // Loads at once (the runtime's end-of-frame step, the scenario runner's first load).
  // Returns false, with one error line on the log, when the scene cannot be loaded; the
  // current scene then stays as it was.
  bool LoadNow(const std::string& name);
  void ProcessPending();

 private:
  Runtime* runtime_;
  std::vector<std::string> build_;
  std::optional<std::string> pending_;
  std::string activeName_;
};

}  // namespace engine
