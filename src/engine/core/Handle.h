#pragma once
// Weak references to scene objects and components. A handle to something that has been freed
// reads as absent; it never dangles. Single-threaded by design (the game runs on one thread).
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

// Shared between an owner and every handle to it. Freed when the last of them lets go.
struct LifeBlock {
  uint32_t refs = 1;      // the owner holds one
  void* owner = nullptr;  // null once the owner is freed

  static LifeBlock* Retain(LifeBlock* b) {
    if (b) ++b->refs;
    return b;
  }
  static void Release(LifeBlock* b) {
    if (b && --b->refs == 0) delete b;
  }
};

// Base of everything a handle can point at.
class Lifetimed {
 public:
  Lifetimed() : life_(new LifeBlock) { life_->owner = this; }
  Lifetimed(const Lifetimed&) = delete;
  Lifetimed& operator=(const Lifetimed&) = delete;
  virtual ~Lifetimed() {
    life_->owner = nullptr;
    LifeBlock::Release(life_);
  }
  LifeBlock* lifeBlock() const { return life_; }

 private:
  LifeBlock* life_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : ptr_(target), life_(target ? LifeBlock::Retain(target->lifeBlock()) : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  Handle(const Handle& o) : ptr_(o.ptr_), life_(LifeBlock::Retain(o.life_)) {}
  Handle(Handle&& o) noexcept : ptr_(o.ptr_), life_(o.life_) {
    o.ptr_ = nullptr;
    o.life_ = nullptr;
  }
  Handle& operator=(const Handle& o) {
    if (this != &o) {
      LifeBlock* old = life_;
      ptr_ = o.ptr_;
      life_ = LifeBlock::Retain(o.life_);
      LifeBlock::Release(old);
    }
    return *this;
  }
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      LifeBlock::Release(life_);
      ptr_ = o.ptr_;
      life_ = o.life_;
      o.ptr_ = nullptr;
      o.life_ = nullptr;
    }
    return *this;
  }
  Handle& operator=(T* target) { return *this = Handle(target); }
  ~Handle() { LifeBlock::Release(life_); }

  T* get() const { return life_ && life_->owner ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void Reset() { *this = Handle(); }

 private:
  T* ptr_ = nullptr;
  LifeBlock* life_ = nullptr;
};

}  // namespace engine
