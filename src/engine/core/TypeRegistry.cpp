/*
 * Holds the described component types and finds them by name or C++ type. The name map owns each
 * description and the type map only points to it.
 */
#include "engine/core/TypeRegistry.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  // Taken before the move below, which leaves info empty.
  TypeInfo* raw = info.get();
  byType_[raw->cppType] = raw;
  byName_[raw->name] = std::move(info);
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Comes out sorted by name, the order of the map, and not in order of registration.
std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

}  // namespace engine
