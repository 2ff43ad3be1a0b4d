/*
 * Turns JSON text into checked physics materials and combines the values of two of them. The
 * loader reads a file through the runtime's content path and hands the text to Parse, which
 * rejects unknown keys and then reads each value through ReadRange or ReadMode. The first problem
 * ends the load, and its message travels back through `error` to the read context. A key that is
 * absent keeps the default of PhysicsMaterial.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "common/Log.h"
#include "engine/core/Runtime.h"

namespace engine::physics {

namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;

// A missing key counts as success and leaves `out` alone; a value that is not a string ends in the
// same error as an unknown name.
bool ReadMode(const nlohmann::json& j, const char* key, CombineMode& out, std::string& error) {
  if (!j.contains(key)) return true;
  // The position in this list is cast to CombineMode, so the order must match the enum's values.
  static const char* kNames[] = {"Average", "Minimum", "Multiply", "Maximum"};
  const auto& v = j[key];
  if (v.is_string())
    for (int i = 0; i < 4; ++i)
      if (v.get<std::string>() == kNames[i]) {
        out = static_cast<CombineMode>(i);
        return true;
      }
  error = std::string("\"") + key + "\" must be one of Average, Minimum, Multiply, Maximum";
  return false;
}

bool ReadRange(const nlohmann::json& j, const char* key, float lo, float hi, float& out, std::string& error) {
  if (!j.contains(key)) return true;
  const auto& v = j[key];
  if (v.is_number()) {
    // The range is checked before narrowing to float: 1.00000001 would round to 1 and slip past an
    // upper bound of 1.
    const double d = v.get<double>();
    if (std::isfinite(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) {
      out = static_cast<float>(d);
      return true;
    }
  }
  error = std::string("\"") + key + "\" must be a number from " + std::to_string(lo) + " to " + std::to_string(hi);
  return false;
}

}  // namespace

std::shared_ptr<PhysicsMaterial> PhysicsMaterial::Parse(const std::string& text, std::string& error) {
  // The last argument turns exceptions off, so bad text comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    // A number too large for a double fails the parse itself.
    error = j.is_discarded() ? "not valid JSON" : "not a JSON object";
    return nullptr;
  }
  static const std::set<std::string> kKeys = {"name", "dynamicFriction", "staticFriction", "bounciness",
                                              "frictionCombine", "bounceCombine"};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kKeys.count(it.key())) {
      error = "unknown key \"" + it.key() + "\"";
      return nullptr;
    }
  auto m = std::make_shared<PhysicsMaterial>();
  // A name that is not a string is ignored, not refused.
  if (j.contains("name") && j["name"].is_string()) m->name = j["name"].get<std::string>();
  // The chain stops at the first failure, so `error` names that key and the half-filled material
  // is dropped.
  if (!ReadRange(j, "dynamicFriction", 0, 100, m->dynamicFriction, error) ||
      !ReadRange(j, "staticFriction", 0, 100, m->staticFriction, error) ||
      !ReadRange(j, "bounciness", 0, 1, m->bounciness, error) ||
      !ReadMode(j, "frictionCombine", m->frictionCombine, error) || !ReadMode(j, "bounceCombine", m->bounceCombine, error))
    return nullptr;
  return m;
}

// The higher mode applies to both values: 0.6 with Average against 0.2 with Multiply gives 0.12.
// The result does not depend on which side comes first.
float Combine(float a, CombineMode ma, float b, CombineMode mb) {
  switch (std::max(ma, mb)) {
    case CombineMode::Average: return (a + b) * 0.5f;
    case CombineMode::Minimum: return std::min(a, b);
    case CombineMode::Multiply: return a * b;
    case CombineMode::Maximum: return std::max(a, b);
  }
  // Reached only by a mode value outside the enum.
  return (a + b) * 0.5f;
}

void RegisterPhysicsMaterialLoader(Runtime& rt) {
  // The loader keeps this plain pointer, so it must not run after the runtime is gone.
  Runtime* r = &rt;
  rt.assets().RegisterLoader<PhysicsMaterial>(
      [r](const std::string& path, ReadContext& ctx) -> std::shared_ptr<PhysicsMaterial> {
        std::ifstream in(r->ContentPath(path), std::ios::binary);
        std::string text, error;
        if (!in) error = "cannot open it";
        else {
          text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
          if (text.size() > kMaxFileBytes) error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        }
        std::shared_ptr<PhysicsMaterial> m;
        if (error.empty()) m = PhysicsMaterial::Parse(text, error);
        // The comma operator reports the failure and then yields null as the return value.
        if (!m) return ctx.Fail("physics material \"" + path + "\": " + error), nullptr;
        m->path = path;
        if (m->name.empty()) m->name = path;
        return m;
      });
}

}  // namespace engine::physics
