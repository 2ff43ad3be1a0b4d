/*
 * Turns parsed JSON into an AnimatorController, resolving names to list indices and stopping at
 * the first bad value with its place and reason put in the context. ReadController runs three
 * passes over the same object: parameters, states, then transitions, whose ends and conditions are
 * looked up in the lists the first two passes filled. Each pass appends to the output as it goes,
 * so a failed read leaves the entries accepted before the failure. Clips come through the caller's
 * loader when named by a path, or are read in place when written inline.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <limits>

namespace engine::anim {

namespace {

// The place is set only while no error is recorded, so a later failure cannot move the path away
// from the place of the first. Callers return the result directly as their own failure.
bool FailAt(ReadContext& ctx, const std::string& where, std::string reason) {
  if (ctx.error.empty()) ctx.path = where;
  return ctx.Fail(std::move(reason));
}

// Leaves out untouched on failure, so a caller's default survives a refused value. The range is
// checked while the number is still a double, because converting one beyond float's range is
// undefined; 1e39 is refused, 1e38 passes.
bool ReadNumber(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

// A missing key and a value of another type both give false. Where a key is optional, the caller
// has to test for its presence first.
bool ReadString(const Json& obj, const char* key, std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// The list is optional, and without it the machine simply has no parameters. A parameter's
// position in the list becomes the index that conditions store, so the order must not change once
// transitions have been read.
bool ReadParameters(const Json& j, AnimatorController& out, ReadContext& ctx) {
  auto list = j.find("parameters");
  if (list == j.end()) return true;
  if (!list->is_array()) return FailAt(ctx, "/parameters", "expected a list of parameters");
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& p = (*list)[i];
    const std::string where = "/parameters/" + std::to_string(i);
    ParameterDef def;
    if (!p.is_object() || !ReadString(p, "name", def.name) || def.name.empty())
      return FailAt(ctx, where + "/name", "expected a parameter name");
    // Only the entries before this one are in the output yet, so the second use of a name is the
    // one reported.
    if (out.FindParameter(def.name) >= 0) return FailAt(ctx, where + "/name", "parameter '" + def.name + "' is listed twice");
    std::string type;
    if (!ReadString(p, "type", type)) return FailAt(ctx, where + "/type", "expected \"bool\", \"int\", \"float\" or \"trigger\"");
    if (type == "bool") def.type = ParameterType::Bool;
    else if (type == "int") def.type = ParameterType::Int;
    else if (type == "float") def.type = ParameterType::Float;
    else if (type == "trigger") def.type = ParameterType::Trigger;
    else return FailAt(ctx, where + "/type", "unknown parameter type '" + type + "'");
    // Defaults are stored as floats whatever the type: true becomes 1, false 0. Without a default
    // the value stays 0.
    if (auto d = p.find("default"); d != p.end()) {
      if (def.type == ParameterType::Bool) {
        if (!d->is_boolean()) return FailAt(ctx, where + "/default", "expected true or false");
        def.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
      } else if (def.type == ParameterType::Trigger) {
        return FailAt(ctx, where + "/default", "a trigger has no default");
      } else {
        if (!ReadNumber(*d, def.defaultValue)) return FailAt(ctx, where + "/default", "expected a number");
        // Integers share the float field, so a fraction has to be refused here: 2.5 differs from
        // its floor 2 and fails, while 3.0 passes.
        if (def.type == ParameterType::Int && def.defaultValue != std::floor(def.defaultValue))
          return FailAt(ctx, where + "/default", "expected an integer");
      }
    }
    out.parameters.push_back(std::move(def));
  }
  return true;
}

// Needs at least one state, since defaultState starts as index 0 and must point at something.
// State names are unique because transitions and defaultState find states by name.
bool ReadStates(const Json& j, const PropertyTargets& properties, const ClipLoader& loadClip, AnimatorController& out,
                ReadContext& ctx) {
  auto list = j.find("states");
  if (list == j.end() || !list->is_array() || list->empty())
    return FailAt(ctx, "/states", "expected a non-empty list of states");
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& s = (*list)[i];
    const std::string where = "/states/" + std::to_string(i);
    StateDef def;
    if (!s.is_object() || !ReadString(s, "name", def.name) || def.name.empty())
      return FailAt(ctx, where + "/name", "expected a state name");
    if (out.FindState(def.name) >= 0) return FailAt(ctx, where + "/name", "state '" + def.name + "' is listed twice");
    if (auto sp = s.find("speed"); sp != s.end())
      if (!ReadNumber(*sp, def.speed)) return FailAt(ctx, where + "/speed", "expected a number");
    // A null clip counts the same as a missing one: the state is kept with no clip.
    if (auto c = s.find("clip"); c != s.end() && !c->is_null()) {
      if (c->is_string()) {
        std::string reason;
        def.clip = loadClip(c->get<std::string>(), reason);
        // One line names both places: where the clip was asked for and what is wrong in it.
        if (!def.clip) return FailAt(ctx, where + "/clip", reason.empty() ? "cannot load the clip" : reason);
      } else {
        auto clip = std::make_shared<AnimationClip>();
        // ReadClip is given no place of its own, so the path is set in the context before the
        // call.
        ctx.path = where + "/clip";
        if (!ReadClip(*c, properties, ctx, *clip)) return false;
        def.clip = std::move(clip);
      }
    }
    out.states.push_back(std::move(def));
  }
  // Looked up only after the loop, so the default may be any state in the list, including the
  // last. Left out, it stays 0, the first state.
  if (auto d = j.find("defaultState"); d != j.end()) {
    if (!d->is_string()) return FailAt(ctx, "/defaultState", "expected a state name");
    out.defaultState = out.FindState(d->get<std::string>());
    if (out.defaultState < 0) return FailAt(ctx, "/defaultState", "no state named '" + d->get<std::string>() + "'");
  }
  return true;
}

// Resolves the parameter first, because its type decides which modes are allowed and whether a
// value is needed.
bool ReadCondition(const Json& c, const std::string& where, const AnimatorController& ctl, ReadContext& ctx, Condition& out) {
  std::string name;
  if (!c.is_object() || !ReadString(c, "parameter", name))
    return FailAt(ctx, where + "/parameter", "expected a parameter name");
  out.parameter = ctl.FindParameter(name);
  if (out.parameter < 0) return FailAt(ctx, where + "/parameter", "no parameter named '" + name + "'");
  ParameterType type = ctl.parameters[static_cast<std::size_t>(out.parameter)].type;
  // A missing mode counts as "true", which fits bools and triggers. An int or float condition
  // without a mode therefore fails the type check below instead of getting some default
  // comparison.
  std::string mode = "true";
  if (c.contains("mode") && !ReadString(c, "mode", mode)) return FailAt(ctx, where + "/mode", "expected a mode name");
  if (mode == "true") out.mode = ConditionMode::True;
  else if (mode == "false") out.mode = ConditionMode::False;
  else if (mode == "greater") out.mode = ConditionMode::Greater;
  else if (mode == "less") out.mode = ConditionMode::Less;
  else if (mode == "equals") out.mode = ConditionMode::Equals;
  else if (mode == "notEquals") out.mode = ConditionMode::NotEquals;
  else return FailAt(ctx, where + "/mode", "unknown condition mode '" + mode + "'");
  // Starts false, so a mode is accepted only where its type names it. "equals" passes for an int
  // but not for a float, which takes only "greater" and "less".
  bool fits = false;
  switch (type) {
    case ParameterType::Bool: fits = out.mode == ConditionMode::True || out.mode == ConditionMode::False; break;
    case ParameterType::Trigger: fits = out.mode == ConditionMode::True; break;
    case ParameterType::Float: fits = out.mode == ConditionMode::Greater || out.mode == ConditionMode::Less; break;
    case ParameterType::Int:
      fits = out.mode != ConditionMode::True && out.mode != ConditionMode::False;
      break;
  }
  if (!fits)
    return FailAt(ctx, where + "/mode",
                  "mode '" + mode + "' does not apply to " + ParameterTypeName(type) + " parameter '" + name + "'");
  // Bool and trigger conditions are complete without a value; one given in the file is not read,
  // and the field stays 0.
  if (type == ParameterType::Int || type == ParameterType::Float) {
    auto v = c.find("value");
    if (v == c.end() || !ReadNumber(*v, out.value)) return FailAt(ctx, where + "/value", "expected a number to compare with");
  }
  return true;
}

// Runs after the states and parameters are in the output, as both ends and every condition are
// stored as indices into those lists. Transitions keep their file order.
bool ReadTransitions(const Json& j, AnimatorController& out, ReadContext& ctx) {
  auto list = j.find("transitions");
  if (list == j.end()) return true;
  if (!list->is_array()) return FailAt(ctx, "/transitions", "expected a list of transitions");
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& t = (*list)[i];
    const std::string where = "/transitions/" + std::to_string(i);
    if (!t.is_object()) return FailAt(ctx, where, "expected a transition object");
    TransitionDef def;
    std::string from, to;
    if (!ReadString(t, "from", from)) return FailAt(ctx, where + "/from", "expected a state name or \"any\"");
    // For "any", def.from keeps its initial kAnyState (-1). The word is tested before the state
    // lookup, so a state that is itself named "any" cannot be picked as a source.
    if (from != "any") {
      def.from = out.FindState(from);
      if (def.from < 0) return FailAt(ctx, where + "/from", "no state named '" + from + "'");
    }
    if (!ReadString(t, "to", to)) return FailAt(ctx, where + "/to", "expected a state name");
    def.to = out.FindState(to);
    if (def.to < 0) return FailAt(ctx, where + "/to", "no state named '" + to + "'");
    if (auto d = t.find("duration"); d != t.end())
      if (!ReadNumber(*d, def.duration) || def.duration < 0.0f)
        return FailAt(ctx, where + "/duration", "expected a cross-fade of at least 0 seconds");
    if (auto e = t.find("exitTime"); e != t.end()) {
      // Read into a local first so the optional is filled only by a valid number. An exit time of
      // 0 is present and differs from none at all, which matters for the check after the
      // conditions.
      float v = 0.0f;
      if (!ReadNumber(*e, v) || v < 0.0f) return FailAt(ctx, where + "/exitTime", "expected a normalised time of at least 0");
      def.exitTime = v;
    }
    if (auto cs = t.find("conditions"); cs != t.end()) {
      if (!cs->is_array()) return FailAt(ctx, where + "/conditions", "expected a list of conditions");
      for (std::size_t ci = 0; ci < cs->size(); ++ci) {
        Condition c;
        // The condition's index is added to the place, so the second condition of the first
        // transition is reported under /transitions/0/conditions/1.
        if (!ReadCondition((*cs)[ci], where + "/conditions/" + std::to_string(ci), out, ctx, c)) return false;
        def.conditions.push_back(c);
      }
    }
    // Without either it would fire every frame.
    if (def.conditions.empty() && !def.exitTime)
      return FailAt(ctx, where, "a transition needs conditions or an exit time");
    out.transitions.push_back(std::move(def));
  }
  return true;
}

}  // namespace

const char* ParameterTypeName(ParameterType t) {
  switch (t) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Int: return "int";
    case ParameterType::Float: return "float";
    case ParameterType::Trigger: return "trigger";
  }
  // Reached only by a value outside the enum, since the switch returns for each named type.
  return "?";
}

// Exact, case-sensitive linear search; -1 when nothing matches. The result indexes parameters, so
// test it before using it as a subscript.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Works like FindParameter, over states. While the states are being read it sees only those
// already added, which is what the duplicate check relies on.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Expects a freshly made output: the passes append and never clear, so entries left from an
// earlier read would clash as duplicates or shift indices.
bool ReadController(const Json& j, const PropertyTargets& properties, const ClipLoader& loadClip, ReadContext& ctx,
                    AnimatorController& out) {
  out.file = ctx.file;
  if (!j.is_object()) return FailAt(ctx, "/", std::string("expected a state machine object, got ") + detail::JsonKind(j));
  // The order is required, and && keeps a later pass from running on lists that an earlier one
  // left incomplete.
  return ReadParameters(j, out, ctx) && ReadStates(j, properties, loadClip, out, ctx) && ReadTransitions(j, out, ctx);
}

}  // namespace engine::anim
