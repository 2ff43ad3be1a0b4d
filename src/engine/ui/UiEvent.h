#pragma once
// What a UI control raises when it is used: listeners added from code at run time, and calls
// bound in scene files to named operations of components. A binding in a scene file:
//
//   "onClick": [{"target": "settings", "component": "SettingsManager", "operation": "SaveSettings"}]
//   "onValueChanged": [{"target": "menu", "component": "Menu", "operation": "SetVolume"}]
//   "onClick": [{"target": "loader", "component": "LoadScenes", "operation": "Load", "argument": 1}]
//
// A binding with "argument" always passes that value; one without passes the control's own value
// (a toggle's state, a slider's value, a drop-down list's index) when the operation takes one.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {

// One call bound in a scene file.
struct PersistentCall {
  Handle<SceneObject> target;
  std::string component;  // registered type name
  std::string operation;  // registered operation name
  Json argument;          // null: pass the control's value (when the operation takes one)

  // Finds the component and its operation now (the target may have changed since loading) and
  // calls it. Problems are logged on the target's runtime; a missing target is logged by `log`.
  void Invoke(const Json& controlValue, common::Log* log) const;
};

namespace detail {
template <class T>
Json ToJson(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) return Json(v);
  else return Json(nullptr);
}
}  // namespace detail

// Listeners run in the order they were added; one added twice runs twice. Bound calls run first,
// then the listeners added from code. A listener may add more listeners while the event runs:
// they run from the next raise on.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  uint64_t AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(uint64_t id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->id == id) {
        listeners_.erase(it);
        return;
      }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  std::vector<PersistentCall>& persistentCalls() { return calls_; }
  const std::vector<PersistentCall>& persistentCalls() const { return calls_; }

  // `log` names the runtime log for bindings whose target is gone.
  void Invoke(Args... args, common::Log* log = nullptr) const {
    if (!calls_.empty()) {
      Json value = nullptr;
      if constexpr (sizeof...(Args) == 1) value = (detail::ToJson(args), ...);
      // Copied: a called operation may rebind this very event.
      auto calls = calls_;
      for (const auto& c : calls) c.Invoke(value, log);
    }
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (auto& l : snapshot) l.fn(args...);
  }

 private:
  struct Entry {
    uint64_t id;
    Listener fn;
  };
  std::vector<PersistentCall> calls_;
  std::vector<Entry> listeners_;
  uint64_t nextId_ = 1;
};

namespace detail {
bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ReadContext& ctx);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls, WriteContext& w);
void CopyPersistentCalls(const std::vector<PersistentCall>& src, std::vector<PersistentCall>& dst, const CloneMap& map);
}  // namespace detail

}  // namespace engine::ui

namespace engine {

// Scene files list an event's bindings; a clone copies the bindings (remapped into the copy) but
// not the listeners added from code, which belong to whoever added them.
template <class... Args>
struct FieldTraits<ui::UiEvent<Args...>> {
  static const char* Name() { return "ui event"; }
  static bool Read(const Json& j, ui::UiEvent<Args...>& v, ReadContext& ctx) {
    return ui::detail::ReadPersistentCalls(j, v.persistentCalls(), ctx);
  }
  static Json Write(const ui::UiEvent<Args...>& v, WriteContext& w) {
    return ui::detail::WritePersistentCalls(v.persistentCalls(), w);
  }
  static void Copy(const ui::UiEvent<Args...>& src, ui::UiEvent<Args...>& dst, const CloneMap& map) {
    ui::detail::CopyPersistentCalls(src.persistentCalls(), dst.persistentCalls(), map);
  }
};

}  // namespace engine
