#pragma once

// A factory for classes whose objects start with one reference, made with `new Object()` or by the maker
// given. Tests and stand-ins make a creation fail with a chosen HRESULT.

#include <atomic>
#include <functional>
#include <new>

#include "com/ComObject.h"

namespace com {

template <typename Object>
class ClassFactory final : public ComObject<IClassFactory> {
 public:
  using Maker = std::function<Object*()>;

  static IClassFactory* Make() {
    return new ClassFactory([] { return new (std::nothrow) Object(); });
  }
  static IClassFactory* Make(Maker maker) { return new ClassFactory(std::move(maker)); }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) {
      return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      return Give<IClassFactory>(this, object);
    }
    return NoInterface(object);
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) {
      return E_POINTER;
    }
    *object = nullptr;
    if (outer) {
      return CLASS_E_NOAGGREGATION;
    }
    if (FAILED(failure_)) {
      return failure_;
    }
    Object* made = maker_();
    if (!made) {
      return E_OUTOFMEMORY;
    }
    const HRESULT answered = made->QueryInterface(iid, object);
    made->Release();
    return answered;
  }

  HRESULT LockServer(BOOL) override { return S_OK; }

  // S_OK lets creation succeed again.
  void SetFailure(HRESULT failure) { failure_ = failure; }

 private:
  explicit ClassFactory(Maker maker) : maker_(std::move(maker)) {}

  Maker maker_;
  std::atomic<HRESULT> failure_{S_OK};
};

}  // namespace com
