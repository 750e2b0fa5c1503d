/*
 * Counts references inside the object itself. A class puts IMPLEMENT_REFCOUNTING in its body to
 * get the three counting methods, and CefRefPtr calls them as references are made and dropped. The
 * count starts at zero, so a new object belongs to nobody until the first CefRefPtr takes it to
 * one.
 */
#pragma once

#include <atomic>
#include <utility>

// Objects handed across the layer are counted as the browser library counts them: an atomic count in the
// object, which deletes itself when the last reference goes.
class CefBase {
 public:
  virtual void AddRef() const = 0;
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;

 protected:
  // Protected, so that outside code cannot delete through a CefBase pointer and has to go through
  // Release().
  virtual ~CefBase() = default;
};

class CefRefCount {
 public:
  // Relaxed order is enough, because whoever adds a reference already reaches the object through
  // one. Release() needs the stronger order: the thread that deletes must see what the others
  // wrote before they let go.
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // True when this was the last reference.
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

 private:
  mutable std::atomic<int> count_{0};
};

// Ends in a private section with the semicolon left to the user, so members written after it are
// private unless a new access label follows.
#define IMPLEMENT_REFCOUNTING(ClassName)                            \
 public:                                                            \
  void AddRef() const override { refCount_.AddRef(); }              \
  bool Release() const override {                                   \
    if (refCount_.Release()) {                                      \
      delete static_cast<const ClassName*>(this);                   \
      return true;                                                  \
    }                                                               \
    return false;                                                   \
  }                                                                 \
  bool HasOneRef() const override { return refCount_.HasOneRef(); } \
                                                                    \
 private:                                                           \
  CefRefCount refCount_

// A counted reference, as the browser library's scoped_refptr.
template <class T>
class CefRefPtr {
 public:
  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}
  // Takes a share of its own, so a fresh `new` expression can be passed straight to a CefRefPtr
  // parameter.
  CefRefPtr(T* object) : object_(object) { Hold(); }
  CefRefPtr(const CefRefPtr& other) : object_(other.object_) { Hold(); }
  // Takes over the other's share: the count stays the same and the source becomes null.
  CefRefPtr(CefRefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // Compiles only where U* converts to T*, such as from a class to its interface.
  template <class U>
  CefRefPtr(const CefRefPtr<U>& other) : object_(other.get()) {
    Hold();
  }
  ~CefRefPtr() { Drop(); }
  // The parameter is already a counted copy, so assigning a reference to itself works; the old
  // object is released when the parameter goes out of scope.
  CefRefPtr& operator=(CefRefPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Lends the pointer without counting, so it is valid only while some reference still holds the
  // object.
  operator T*() const { return object_; }

 private:
  void Hold() {
    if (object_) {
      object_->AddRef();
    }
  }
  void Drop() {
    if (object_) {
      object_->Release();
    }
  }

  T* object_ = nullptr;
};
