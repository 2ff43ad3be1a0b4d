#include "engine/core/Templates.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneReader.h"

namespace engine {

TemplateStore::~TemplateStore() = default;

void TemplateStore::Clear() {
  roots_.clear();
  owned_.clear();
}

SceneObject* TemplateStore::Get(const std::string& name) {
  ReadContext ctx = ReadContext::Detached(*runtime_);
  SceneObject* root = Get(name, ctx);
  if (!root) runtime_->log().Error(ctx.Describe());
  return root;
}

SceneObject* TemplateStore::Get(const std::string& name, ReadContext& ctx) {
  if (auto it = roots_.find(name); it != roots_.end()) return it->second;
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
    return (ctx.Fail("bad template name \"" + name + "\""), nullptr);
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
    return (ctx.Fail("template \"" + name + "\" contains itself"), nullptr);

  std::string label = "templates/" + name + ".json";
  std::ifstream in(runtime_->ContentPath(label), std::ios::binary);
  if (!in) return (ctx.Fail("no template \"" + name + "\" (" + label + " is missing)"), nullptr);
  std::stringstream text;
  text << in.rdbuf();

  loading_.push_back(name);
  SceneReader reader(*runtime_, label, /*prototype=*/true);
  Json j;
  bool ok = reader.Parse(text.str(), j) && reader.ReadTemplate(j);
  loading_.pop_back();
  if (!ok) {
    runtime_->Discard(reader.built());
    // The template's own fault is reported with its own file and place.
    ctx.Fail("template \"" + name + "\" is broken: " + reader.ErrorLine());
    return nullptr;
  }
  roots_[name] = reader.root();
  return reader.root();
}

void TemplateStore::Add(const std::string& name, SceneObject* root) { roots_[name] = root; }

const std::string* TemplateStore::NameOf(const SceneObject* root) const {
  for (const auto& [name, r] : roots_)
    if (r == root) return &name;
  return nullptr;
}

}  // namespace engine
