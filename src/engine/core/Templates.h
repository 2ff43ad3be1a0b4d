#pragma once
// Object templates: content/templates/<name>.json, each read once into an inactive prototype
// tree that is never part of the scene and is only cloned.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime;
class SceneObject;
struct ReadContext;

class TemplateStore {
 public:
  explicit TemplateStore(Runtime& rt) : runtime_(&rt) {}
  ~TemplateStore();

  // The prototype root of a template, loading it on first use. Null (reason in ctx) on failure.
  SceneObject* Get(const std::string& name, ReadContext& ctx);
  // Logs a failure itself.
  SceneObject* Get(const std::string& name);
  // Adds a prototype built in code (tests, generated content).
  void Add(const std::string& name, SceneObject* root);
  bool Has(const std::string& name) const { return roots_.count(name) != 0; }
  const std::string* NameOf(const SceneObject* root) const;
  void Clear();

  // Templates inside templates are read by nested readers: a chain longer than this is refused.
  static constexpr std::size_t kMaxTemplateChain = 32;

 private:
  friend class Runtime;
  Runtime* runtime_;
  std::map<std::string, SceneObject*> roots_;
  std::vector<std::unique_ptr<SceneObject>> owned_;  // every prototype object
  std::vector<std::string> loading_;  // guards against a template that contains itself
};

}  // namespace engine
