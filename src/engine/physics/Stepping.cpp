/*
 * Reads the project's switch for automatic physics stepping from a JSON file and lets a component
 * in a scene override it. The reader yields false on one path alone: a JSON object whose member is
 * the boolean false. The component writes the world's flag once, on creation, so changing its
 * field later has no effect on the world.
 */
#include "engine/physics/Stepping.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

namespace {
constexpr const char* kConfigFile = "config/physics.json";
constexpr std::uintmax_t kMaxBytes = 64 * 1024;
}  // namespace

bool ReadProjectAutoSimulation(Runtime& runtime) {
  if (runtime.contentDir().empty()) return true;
  const std::string path = runtime.ContentPath(kConfigFile);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  const std::string label = kConfigFile;
  // A failed file_size returns the largest uintmax_t, so it exceeds the limit too. Exactly 65536
  // bytes still passes.
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kMaxBytes || ec) {
    runtime.log().Error(label + ": /: not a regular file of at most 64 KiB; automatic stepping stays on");
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, malformed or empty text gives a discarded value instead of throwing.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    runtime.log().Error(label + ": /: expected a JSON object; automatic stepping stays on");
    return true;
  }
  if (!j.contains("autoSimulation")) return true;
  if (!j["autoSimulation"].is_boolean()) {
    runtime.log().Error(label + ": /autoSimulation: expected true or false; automatic stepping stays on");
    return true;
  }
  return j["autoSimulation"].get<bool>();
}

void PhysicsStepping::OnCreate() {
  // A component left at its default turns stepping on even where the project has it off.
  if (auto* world = runtime().Service<PhysicsWorld>()) world->SetAutoSimulation(autoSimulation);
  else log().Warning("PhysicsStepping on '" + object().name() + "' has no physics world to set");
}

}  // namespace engine::physics
