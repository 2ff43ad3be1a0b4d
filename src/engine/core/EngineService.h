#pragma once
// A back-end the runtime drives at fixed points of its frame (input, physics, drawing, UI,
// audio). Core knows nothing of what a service does; it only calls these points in order.
namespace engine {

class EngineService {
 public:
  virtual ~EngineService() = default;
  // 1. Before anything else in the frame (input is sampled here).
  virtual void OnFrameBegin() {}
  // 2. Once per fixed step, after the fixed-step hooks (physics steps and delivers events).
  virtual void OnFixedStep() {}
  // 5. After the late frame hooks: drawing.
  virtual void OnRender() {}
  // 5. Around the components' GUI hooks.
  virtual void OnGuiBegin() {}
  virtual void OnGuiEnd() {}
  // 6. After removals and any scene load (presenting, mixing).
  virtual void OnFrameEnd() {}
  // The old scene's objects are gone and the new scene's are not yet created (their creation
  // hooks may then change what this resets).
  virtual void OnSceneUnloaded() {}
  // A scene was loaded and its objects created.
  virtual void OnSceneLoaded() {}
  // The application gained or lost focus; quit was asked for.
  virtual void OnFocus(bool /*hasFocus*/) {}
  virtual void OnQuit() {}
};

}  // namespace engine
