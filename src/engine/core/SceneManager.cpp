/*
 * Keeps the list of scene names that gives build indices their meaning, and replaces the running
 * scene with another. LoadScene only stores a name; ProcessPending later passes it to LoadNow.
 * LoadNow has a SceneReader build the new objects, then removes the old ones and hands the new
 * ones to the runtime with Commit.
 */
#include "engine/core/SceneManager.h"


#include "engine/core/BoundedFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneReader.h"

namespace engine {

void SceneManager::LoadBuildList() {
  // The old list goes first, so after a missing or unreadable file the list is empty and LoadScene
  // refuses each index.
  build_.clear();
  FileBytes file = ReadBoundedFile(runtime_->ContentPath("scenes/build.json"), FileKind::Config);
  if (file.status == FileReadStatus::Missing) return;
  if (file.status != FileReadStatus::Ok) {
    runtime_->log().Error("scenes/build.json: /: cannot be read: " + file.error);
    return;
  }
  Json j;
  if (!ParseBoundedJson(file.bytes, j).ok() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    runtime_->log().Error("scenes/build.json: /: expected {\"scenes\": [names...]}");
    return;
  }
  for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
    const Json& e = j["scenes"][i];
    if (!e.is_string()) {
      runtime_->log().Error("scenes/build.json: /scenes/" + std::to_string(i) + ": expected a scene name");
      // One bad entry empties the whole list. Skipping it would shift the later indices: in ["A",
      // 5, "B"], B would become 1 instead of 2.
      build_.clear();
      return;
    }
    build_.push_back(e.get<std::string>());
  }
}

// The first match wins when a name is listed twice; -1 means the name is not in the list.
int SceneManager::BuildIndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < build_.size(); ++i)
    if (build_[i] == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::LoadScene(const std::string& name) { pending_ = name; }

void SceneManager::LoadScene(int buildIndex) {
  // With three scenes, 0 to 2 pass. A refused index leaves an earlier request of the same frame in
  // place.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
    runtime_->log().Error("No scene with build index " + std::to_string(buildIndex) + " (the build list has " +
                          std::to_string(build_.size()) + ")");
    return;
  }
  pending_ = build_[static_cast<std::size_t>(buildIndex)];
}

void SceneManager::ProcessPending() {
  if (!pending_) return;
  std::string name = *pending_;
  // Cleared before the load, so a LoadScene call made by a hook during LoadNow is kept for the
  // next ProcessPending.
  pending_.reset();
  LoadNow(name);
}

bool SceneManager::LoadNow(const std::string& name) {
  std::string label = "scenes/" + name + ".json";
  // The name becomes part of a file path, so these forms are refused before anything is read.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    runtime_->log().Error(label + ": /: bad scene name");
    return false;
  }
  FileBytes file = ReadBoundedFile(runtime_->ContentPath(label), FileKind::Scene);
  if (file.status == FileReadStatus::Missing) {
    runtime_->log().Error(label + ": /: no such scene");
    return false;
  }
  if (file.status != FileReadStatus::Ok) {
    runtime_->log().Error(label + ": /: cannot be read: " + file.error);
    return false;
  }

  // Build the new scene completely before touching the old one: a broken file leaves the
  // running scene as it was.
  SceneReader reader(*runtime_, label, /*prototype=*/false);
  Json j;
  if (!reader.Parse(file.bytes, j) || !reader.ReadScene(j)) {
    runtime_->Discard(reader.built());
    runtime_->log().Error(reader.ErrorLine());
    return false;
  }

  // Everything not kept goes, with its removal hooks, before the new scene's creation hooks.
  for (SceneObject* o : runtime_->AllObjects())
    if (!o->transform().parent() && !o->keepOnLoad()) runtime_->Destroy(o);
  runtime_->ProcessRemovalsNow();
  runtime_->NotifySceneUnloaded();
  runtime_->Commit(reader.built());
  // Code that runs inside Commit still reads the previous scene name; code called by
  // NotifySceneLoaded reads the new one.
  activeName_ = name;
  runtime_->NotifySceneLoaded();
  return true;
}

}  // namespace engine
