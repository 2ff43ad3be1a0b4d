/*
 * Finds object templates by name and loads each from its file on first use. Get answers from
 * roots_ when it can; otherwise it reads the file with a SceneReader in prototype mode. That
 * reader calls Get again for templates named inside the file, so loading_ holds the chain of names
 * still being read.
 */
#include "engine/core/Templates.h"

#include <algorithm>

#include "engine/core/BoundedFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneReader.h"

namespace engine {

TemplateStore::~TemplateStore() = default;

// roots_ holds plain pointers to the prototypes, so it is emptied before owned_ frees the objects
// it keeps. Pointers handed out by Get must not be used after this.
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
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' || RefuseContentPath(name))
    return (ctx.Fail("bad template name \"" + Excerpt(std::string_view(name)) + "\""), nullptr);
  // If A names B and B names A, loading_ is [A, B] when A is asked for again, and the read stops
  // here.
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
    return (ctx.Fail("template \"" + name + "\" contains itself"), nullptr);
  // Each template named inside another is read in a nested reader: a long chain of distinct
  // files must not run the stack out.
  if (loading_.size() >= kMaxTemplateChain)
    return (ctx.Fail("templates nested deeper than " + std::to_string(kMaxTemplateChain) + " files"), nullptr);

  std::string label = "templates/" + name + ".json";
  FileBytes file = ReadBoundedFile(runtime_->ContentPath(label), FileKind::Template);
  if (file.status == FileReadStatus::Missing)
    return (ctx.Fail("no template \"" + name + "\" (" + label + " is missing)"), nullptr);
  if (file.status != FileReadStatus::Ok)
    return (ctx.Fail("template \"" + name + "\" cannot be read (" + label + ": " + file.error + ")"), nullptr);

  loading_.push_back(name);
  SceneReader reader(*runtime_, label, /*prototype=*/true);
  Json j;
  bool ok = reader.Parse(file.bytes, j) && reader.ReadTemplate(j);
  // Popped on success and failure alike; a name left behind would make the next request look like
  // a template containing itself.
  loading_.pop_back();
  if (!ok) {
    runtime_->Discard(reader.built());
    // The template's own fault is reported with its own file and place.
    ctx.Fail("template \"" + name + "\" is broken: " + reader.ErrorLine());
    return nullptr;
  }
  // Stored only after a full read, so a broken template is read and reported again on the next
  // request.
  roots_[name] = reader.root();
  return reader.root();
}

// An existing entry of the same name is replaced.
void TemplateStore::Add(const std::string& name, SceneObject* root) { roots_[name] = root; }

// Matches prototype roots only, so a clone or a child gives null. The result points at the map's
// own key and is valid only while that entry exists.
const std::string* TemplateStore::NameOf(const SceneObject* root) const {
  for (const auto& [name, r] : roots_)
    if (r == root) return &name;
  return nullptr;
}

}  // namespace engine
