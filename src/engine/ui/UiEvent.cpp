/*
 * Carries UI bindings stored as data, each naming a target object, a component type, an operation
 * and an optional argument. Reading turns JSON into a list of calls and rejects bad ones with
 * their location; writing and cloning take the same list back to JSON or over to copied objects.
 * Component and operation are kept as names, so each invocation looks them up again on the target
 * and logs an error if a step fails.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

namespace {

// With several components of the same type, the first in the object's order wins.
Component* FindByTypeName(SceneObject& o, const std::string& typeName) {
  for (const auto& c : o.components())
    if (c->type() && c->type()->name == typeName) return c.get();
  return nullptr;
}

bool ArgumentFits(ArgKind kind, const Json& a) {
  switch (kind) {
    case ArgKind::Bool: return a.is_boolean();
    // A whole number written as a float counts as an integer: 3.0 fits, 3.5 does not.
    case ArgKind::Int: return a.is_number_integer() || (a.is_number() && a.get<double>() == static_cast<double>(a.get<int64_t>()));
    case ArgKind::Float: return a.is_number();
    case ArgKind::String: return a.is_string();
    default: return true;  // other kinds are checked by the operation's own reader
  }
}

}  // namespace

// The passed log serves only when the target is gone, since there is then no object whose runtime
// could supply one; it may be null. A stored argument takes precedence over controlValue, which is
// used when the argument is null, and an operation without a parameter ignores both.
void PersistentCall::Invoke(const Json& controlValue, common::Log* log) const {
  SceneObject* o = target.get();
  if (!o) {
    if (log) log->Error("UI binding to " + component + "." + operation + ": its target object is gone");
    return;
  }
  Component* c = FindByTypeName(*o, component);
  if (!c) {
    o->runtime().log().Error("UI binding: object \"" + o->name() + "\" has no " + component + " component");
    return;
  }
  const OperationInfo* op = c->type()->FindOperation(operation);
  if (!op) {
    o->runtime().log().Error("UI binding: " + component + " has no operation " + operation);
    return;
  }
  // Like a call from code, a bound call reaches a component whose object is inactive too (a
  // button that shows a hidden panel calls into that panel).
  if (op->argKind == ArgKind::None) op->call(*c, Json(nullptr));
  else op->call(*c, argument.is_null() ? controlValue : argument);
}

namespace detail {

// Calls are collected in a local list and replace `out` only once every entry has passed, so a
// failed read leaves the old bindings untouched. JSON null means no bindings.
bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ReadContext& ctx) {
  if (j.is_null()) {
    out.clear();
    return true;
  }
  if (!j.is_array()) return ctx.Fail(std::string("expected a list of bindings, got ") + engine::detail::JsonKind(j));
  std::vector<PersistentCall> calls;
  const std::string base = ctx.path;
  for (std::size_t i = 0; i < j.size(); ++i) {
    // Points errors at the entry, such as base + "/2" for the third one. Failing returns leave the
    // path there; success restores it.
    ctx.path = base + "/" + std::to_string(i);
    const Json& b = j[i];
    if (!b.is_object()) return ctx.Fail("a binding is {\"target\", \"component\", \"operation\", \"argument\"}, got " +
                                        std::string(engine::detail::JsonKind(b)));
    for (auto it = b.begin(); it != b.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "argument")
        return ctx.Fail("unknown binding key \"" + it.key() + "\"");
    if (!b.contains("component") || !b["component"].is_string()) return ctx.Fail("a binding needs \"component\": a type name");
    if (!b.contains("operation") || !b["operation"].is_string()) return ctx.Fail("a binding needs \"operation\": a name");
    PersistentCall call;
    SceneObject* targetObject = nullptr;
    if (!b.contains("target")) return ctx.Fail("a binding needs \"target\": an object id");
    if (!engine::detail::ReadObjectRef(b["target"], targetObject, ctx)) return false;
    if (!targetObject) return ctx.Fail("a binding's target is null");
    call.target = targetObject;
    call.component = b["component"].get<std::string>();
    call.operation = b["operation"].get<std::string>();
    if (b.contains("argument")) call.argument = b["argument"];
    // Check what can be checked now so a misspelt name fails the load with its location.
    if (ctx.runtime) {
      // Without a runtime these checks are skipped, and a wrong name first shows up as a logged
      // error in Invoke.
      const TypeInfo* type = ctx.runtime->types().Find(call.component);
      if (!type) return ctx.Fail("unknown component type \"" + call.component + "\"");
      const OperationInfo* op = type->FindOperation(call.operation);
      if (!op) return ctx.Fail(call.component + " has no operation \"" + call.operation + "\"");
      if (!FindByTypeName(*targetObject, call.component))
        return ctx.Fail("object " + Excerpt(b["target"]) + " has no " + call.component + " component");
      if (op->argKind == ArgKind::None && !call.argument.is_null())
        return ctx.Fail(call.component + "." + call.operation + " takes no argument");
      // A null argument is let through because the control's value takes its place at call time.
      if (!call.argument.is_null() && !ArgumentFits(op->argKind, call.argument))
        return ctx.Fail("argument " + Excerpt(call.argument) + " does not suit " + call.component + "." + call.operation);
    }
    calls.push_back(std::move(call));
  }
  ctx.path = base;
  out = std::move(calls);
  return true;
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls, WriteContext& w) {
  Json a = Json::array();
  for (const auto& c : calls) {
    Json b = {{"target", engine::detail::WriteObjectRef(c.target.get(), w)},
              {"component", c.component},
              {"operation", c.operation}};
    // Null means "use the control's value", so the key is left out.
    if (!c.argument.is_null()) b["argument"] = c.argument;
    a.push_back(std::move(b));
  }
  return a;
}

// Only the target goes through the map; names and argument are copied unchanged.
void CopyPersistentCalls(const std::vector<PersistentCall>& src, std::vector<PersistentCall>& dst, const CloneMap& map) {
  dst = src;
  for (auto& c : dst) c.target = engine::detail::RemapObject(c.target.get(), map);
}

}  // namespace detail

}  // namespace engine::ui
