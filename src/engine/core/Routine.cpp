/*
 * Runs timed routines and keeps the suspended ones until they are due. Start resumes a fresh
 * coroutine; when it waits, await_suspend finds the running scheduler through a thread-local
 * pointer and parks the frame's address in one of its containers. RunDue and RunEndOfFrame take
 * the addresses out again and resume each frame, or destroy it when its token is missing or dead.
 * The scheduler owns parked frames, so each must sit in one container only. Due times are compared
 * with the stored clocks, so SetClocks belongs before RunDue.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>

namespace engine {

namespace detail {
namespace {

// Size-class free lists for routine frames: 8-byte classes up to 512 bytes, carved from 64 KiB
// blocks. Routine frames are allocated and freed by the thousand every second; malloc's header
// alone would add 16 bytes to each.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 8;
  static constexpr std::size_t kMaxPooled = 512;
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  ~FramePool() {
    for (void* b : blocks_) std::free(b);
  }

  void* Allocate(std::size_t size) {
    if (size > kMaxPooled) {
      inUse_ += size;
      return ::operator new(size);
    }
    // Rounds up to whole granules: 100 bytes become class 13, which is 104 bytes, and that rounded
    // size is what inUse_ counts.
    std::size_t cls = (size + kGranule - 1) / kGranule;
    inUse_ += cls * kGranule;
    FreeNode*& head = free_[cls];
    if (!head) Refill(cls);
    FreeNode* n = head;
    head = n->next;
    return n;
  }

  // The size must be the one given to Allocate, since it alone decides between the heap and a free
  // list, and which list. The freed frame's first bytes hold the list link.
  void Free(void* p, std::size_t size) {
    if (size > kMaxPooled) {
      inUse_ -= size;
      ::operator delete(p);
      return;
    }
    std::size_t cls = (size + kGranule - 1) / kGranule;
    inUse_ -= cls * kGranule;
    auto* n = static_cast<FreeNode*>(p);
    n->next = free_[cls];
    free_[cls] = n;
  }

  std::size_t inUse() const { return inUse_; }

 private:
  struct FreeNode {
    FreeNode* next;
  };

  void Refill(std::size_t cls) {
    std::size_t bytes = cls * kGranule;
    char* block = static_cast<char*>(std::aligned_alloc(kGranule, kBlockBytes));
    if (!block) throw std::bad_alloc();
    blocks_.push_back(block);
    // Cuts the block into equal slots and leaves the tail unused: class 13 gets 630 slots of 104
    // bytes, with 16 bytes over.
    for (std::size_t off = 0; off + bytes <= kBlockBytes; off += bytes) {
      auto* n = reinterpret_cast<FreeNode*>(block + off);
      n->next = free_[cls];
      free_[cls] = n;
    }
  }

  // One more head than 512 / 8 = 64, because classes are indexed by granule count and 64 itself
  // must be valid.
  FreeNode* free_[kMaxPooled / kGranule + 1] = {};
  std::vector<void*> blocks_;
  std::size_t inUse_ = 0;
};

// Each thread has its own pool without locking, so a frame has to be freed on the thread that
// allocated it.
FramePool& Pool() {
  thread_local FramePool pool;
  return pool;
}

// The scheduler that is resuming routines right now. Routines only suspend while a scheduler
// runs them, so a wait always knows where to park.
thread_local RoutineScheduler* tCurrent = nullptr;

// Restores the previous scheduler instead of clearing it, so a routine that starts another can
// still park itself after the inner Start returns.
struct CurrentScope {
  RoutineScheduler* previous;
  explicit CurrentScope(RoutineScheduler* s) : previous(tCurrent) { tCurrent = s; }
  ~CurrentScope() { tCurrent = previous; }
};

}  // namespace

void* AllocateRoutineFrame(std::size_t size) { return Pool().Allocate(size); }
void FreeRoutineFrame(void* p, std::size_t size) { Pool().Free(p, size); }
std::size_t RoutineFramePoolBytesInUse() { return Pool().inUse(); }

}  // namespace detail

void Routine::promise_type::unhandled_exception() {
  // The game throws no errors of its own; an escaping exception is a bug worth stopping for.
  std::fprintf(stderr, "[error] An exception escaped a timed routine\n");
  std::terminate();
}

RoutineScheduler& SchedulerOf(Routine::HandleType) {
  // With no running scheduler there is nowhere to park the handle, so the process stops.
  if (!detail::tCurrent) {
    std::fprintf(stderr, "[error] A routine waited outside the scheduler\n");
    std::abort();
  }
  return *detail::tCurrent;
}

void WaitSeconds::await_suspend(Routine::HandleType h) const {
  RoutineScheduler& s = SchedulerOf(h);
  // The due time is absolute: a 10 second wait made at 12.5 is due at 22.5. Zero seconds still
  // parks the routine.
  s.ParkScaled(h, s.scaledNow() + static_cast<double>(seconds));
}

void WaitRealSeconds::await_suspend(Routine::HandleType h) const {
  RoutineScheduler& s = SchedulerOf(h);
  s.ParkReal(h, s.realNow() + static_cast<double>(seconds));
}

void WaitEndOfFrame::await_suspend(Routine::HandleType h) const { SchedulerOf(h).ParkEndOfFrame(h); }
void WaitNextFrame::await_suspend(Routine::HandleType h) const { SchedulerOf(h).ParkNextFrame(h); }
// await_ready has already found the condition false. It is moved out of the awaiter, as the
// scheduler does the testing from here on.
void WaitUntil::await_suspend(Routine::HandleType h) { SchedulerOf(h).ParkUntil(h, std::move(condition)); }

// --- timed queue -------------------------------------------------------------

namespace {
// The standard heap functions keep the largest element in front, so the comparison is reversed to
// bring the earliest due time there.
struct LaterDue {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.due > b.due;
  }
};
}  // namespace

// Buckets stay sorted by due time and their counts add up to frames_.size(). Pushing 5, 5, 7, 6
// makes buckets 5 (two frames) and 7 (one), while 6 goes to the heap because it is earlier than
// the last bucket.
void RoutineScheduler::TimedQueue::Push(double due, void* frame) {
  if (buckets_.empty() || due >= buckets_.back().due) {
    if (buckets_.empty() || due != buckets_.back().due) buckets_.push_back({due, 0});
    ++buckets_.back().count;
    frames_.push_back(frame);
    return;
  }
  heap_.push_back({due, frame});
  std::push_heap(heap_.begin(), heap_.end(), LaterDue{});
}

double RoutineScheduler::TimedQueue::FrontDue() const {
  // Infinity stands for an empty queue, so HasDue is false for any finite time.
  double d = buckets_.empty() ? std::numeric_limits<double>::infinity() : buckets_.front().due;
  if (!heap_.empty() && heap_.front().due < d) d = heap_.front().due;
  return d;
}

bool RoutineScheduler::TimedQueue::HasDue(double now) const { return FrontDue() <= now; }

void* RoutineScheduler::TimedQueue::PopFront() {
  // Needs a non-empty queue; DrainDue checks HasDue first. On equal due times the FIFO goes first.
  bool fromHeap = !heap_.empty() && (buckets_.empty() || heap_.front().due < buckets_.front().due);
  if (fromHeap) {
    std::pop_heap(heap_.begin(), heap_.end(), LaterDue{});
    void* f = heap_.back().frame;
    heap_.pop_back();
    return f;
  }
  void* f = frames_.front();
  frames_.pop_front();
  if (--buckets_.front().count == 0) buckets_.pop_front();
  return f;
}

// Destroying a suspended frame runs the destructors of its locals and its promise, which also
// releases the token.
void RoutineScheduler::TimedQueue::DestroyAll() {
  for (void* f : frames_) Routine::HandleType::from_address(f).destroy();
  for (auto& t : heap_) Routine::HandleType::from_address(t.frame).destroy();
  frames_.clear();
  buckets_.clear();
  heap_.clear();
}

// --- scheduler ---------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
  scaled_.DestroyAll();
  real_.DestroyAll();
  for (void* f : endOfFrame_) Routine::HandleType::from_address(f).destroy();
  for (void* f : nextFrame_) Routine::HandleType::from_address(f).destroy();
  for (auto& u : until_) Routine::HandleType::from_address(u.frame).destroy();
}

void RoutineScheduler::Start(Routine routine, RoutineToken* token) {
  if (!routine.valid()) return;
  Routine::HandleType h = routine.Release();
  // The token is retained before the first resume, because a routine without waits finishes and
  // frees its frame inside that call. The handle must not be used after it.
  h.promise().token = RoutineToken::Retain(token);
  detail::CurrentScope scope(this);
  h.resume();
}

void RoutineScheduler::ParkScaled(Routine::HandleType h, double due) { scaled_.Push(due, h.address()); }
void RoutineScheduler::ParkReal(Routine::HandleType h, double due) { real_.Push(due, h.address()); }
void RoutineScheduler::ParkUntil(Routine::HandleType h, std::function<bool()> condition) {
  until_.push_back({h.address(), std::move(condition)});
}

// A frame started with a null token runs to its first wait and is dropped here.
void RoutineScheduler::ResumeOrDrop(void* frame) {
  auto h = Routine::HandleType::from_address(frame);
  const Routine::promise_type& p = h.promise();
  // The owner was freed, made inactive or told to stop since this routine parked.
  if (!p.token || !p.token->alive) {
    h.destroy();
    return;
  }
  h.resume();
}

void RoutineScheduler::DrainDue(TimedQueue& q, double now, std::vector<void*>& out) {
  while (q.HasDue(now)) out.push_back(q.PopFront());
}

// Order within a frame: scaled waits, real-time waits, next-frame waits, then conditions that
// held. Conditions are tested before any of these resume, so a change made by a resumed routine is
// seen by them in the next call.
void RoutineScheduler::RunDue() {
  detail::CurrentScope scope(this);
  batch_.clear();
  // Collect first, then resume: anything these routines park now waits for a later frame.
  DrainDue(scaled_, scaledNow_, batch_);
  DrainDue(real_, realNow_, batch_);
  batch_.insert(batch_.end(), nextFrame_.begin(), nextFrame_.end());
  nextFrame_.clear();
  std::vector<void*> ready;
  if (!until_.empty()) {
    std::vector<Until> waiting;
    // Swapped out so that waits parked while the conditions run go into until_ without disturbing
    // this loop.
    waiting.swap(until_);
    for (auto& u : waiting) {
      auto h = Routine::HandleType::from_address(u.frame);
      const auto& p = h.promise();
      bool ownerGone = !p.token || !p.token->alive;
      if (ownerGone) {
        h.destroy();
      } else if (u.condition && u.condition()) {
        ready.push_back(u.frame);
      } else {
        until_.push_back(std::move(u));
      }
    }
  }
  // Copy out: a resumed routine may start others and reuse batch_ through RunDue's caller.
  std::vector<void*> run;
  run.swap(batch_);
  // ResumeOrDrop checks the token again at each frame's turn, since a routine resumed earlier in
  // the loop may have ended its owner.
  for (void* f : run) ResumeOrDrop(f);
  for (void* f : ready) ResumeOrDrop(f);
  run.clear();
  // clear keeps the capacity, so handing the buffer back spares the next call an allocation.
  if (batch_.capacity() < run.capacity()) batch_.swap(run);
}

void RoutineScheduler::RunEndOfFrame() {
  detail::CurrentScope scope(this);
  std::vector<void*> run;
  // A routine that waits for the end of the frame again lands in the emptied vector and runs at
  // the next call, not in this loop.
  run.swap(endOfFrame_);
  for (void* f : run) ResumeOrDrop(f);
}

// Frames that RunDue or RunEndOfFrame has taken out but not yet resumed are not counted.
std::size_t RoutineScheduler::pendingCount() const {
  return scaled_.size() + real_.size() + endOfFrame_.size() + nextFrame_.size() + until_.size();
}

}  // namespace engine
