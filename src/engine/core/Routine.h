#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine FadeLater() { co_await WaitSeconds(10); FadeStep(); }
//   ...
//   StartRoutine(FadeLater());
//
// A routine is created suspended; StartRoutine runs it at once up to its first wait. Waits:
// scaled seconds, real seconds, the end of the frame, the next frame, or until a condition holds.
// Thousands of pieces start one routine per frame, so a pending routine is kept small: its frame
// comes from a size-class pool (8-byte classes, so frames are 8-byte aligned: keep no
// over-aligned locals across a wait), its promise holds one pointer, and the scheduler keeps one
// pointer per timed wait (waits due at the same moment share one time entry).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class RoutineScheduler;

// Shared by a component and the routines it started. Killing it ends all of them: they are
// dropped instead of resumed when they next come due.
struct RoutineToken {
  uint32_t refs = 1;  // the component holds one
  bool alive = true;
  static RoutineToken* Retain(RoutineToken* t) {
    if (t) ++t->refs;
    return t;
  }
  static void Release(RoutineToken* t) {
    if (t && --t->refs == 0) delete t;
  }
};

namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* p, std::size_t size);
// Bytes the routine frame pool holds right now (for the memory benchmark and tests).
std::size_t RoutineFramePoolBytesInUse();
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    RoutineToken* token = nullptr;  // retained while the routine lives

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type() { RoutineToken::Release(token); }

    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* p, std::size_t size) { detail::FreeRoutineFrame(p, size); }
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();  // never started
  }
  bool valid() const { return static_cast<bool>(handle_); }
  HandleType Release() {
    HandleType h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(HandleType h) : handle_(h) {}
  HandleType handle_;
};

// Where a suspended routine is parked. Reached through the owner while the owner runs it.
RoutineScheduler& SchedulerOf(Routine::HandleType h);

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

// Resumes after drawing and the GUI pass of this frame.
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

// Resumes in the next frame, after the frame step hooks.
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

// Checked once per frame after the frame step hooks; resumes in the first frame it holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::HandleType h);
  void await_resume() const noexcept {}
};

// Keeps every suspended routine and the delayed calls. Owned by the runtime.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs a fresh routine on behalf of the owner of `token` up to its first wait.
  void Start(Routine routine, RoutineToken* token);

  void ParkScaled(Routine::HandleType h, double due);
  void ParkReal(Routine::HandleType h, double due);
  void ParkEndOfFrame(Routine::HandleType h) { endOfFrame_.push_back(h.address()); }
  void ParkNextFrame(Routine::HandleType h) { nextFrame_.push_back(h.address()); }
  void ParkUntil(Routine::HandleType h, std::function<bool()> condition);

  // The clocks the runtime advances.
  double scaledNow() const { return scaledNow_; }
  double realNow() const { return realNow_; }
  void SetClocks(double scaled, double real) {
    scaledNow_ = scaled;
    realNow_ = real;
  }

  // Resumes every timed, next-frame and condition wait that is due. Waits made while these
  // run are looked at from the next frame on, so a zero-second wait lasts one frame.
  void RunDue();
  void RunEndOfFrame();

  std::size_t pendingCount() const;

 private:
  struct Timed {
    double due;
    void* frame;
  };
  // Time-ordered waits. Almost every wait is "now + the same delay", so it arrives in order and
  // goes to the back of a FIFO, where all waits due at one moment share one bucket; the rare
  // out-of-order wait goes to a heap.
  class TimedQueue {
   public:
    void Push(double due, void* frame);
    bool HasDue(double now) const;
    void* PopFront();
    std::size_t size() const { return frames_.size() + heap_.size(); }
    void DestroyAll();

   private:
    struct Bucket {
      double due;
      std::size_t count;
    };
    double FrontDue() const;
    std::deque<Bucket> buckets_;
    std::deque<void*> frames_;
    std::vector<Timed> heap_;
  };
  struct Until {
    void* frame;
    std::function<bool()> condition;
  };

  static void ResumeOrDrop(void* frame);
  void DrainDue(TimedQueue& q, double now, std::vector<void*>& out);

  double scaledNow_ = 0.0;
  double realNow_ = 0.0;
  TimedQueue scaled_;
  TimedQueue real_;
  std::vector<void*> endOfFrame_;
  std::vector<void*> nextFrame_;
  std::vector<Until> until_;
  std::vector<void*> batch_;
};

}  // namespace engine
