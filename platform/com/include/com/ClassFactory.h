#pragma once

// A factory for classes whose objects are made with `new Object()` and start with one reference. Tests
// and stand-ins make a creation fail with a chosen HRESULT.

#include <atomic>
#include <new>

#include "com/ComObject.h"

namespace com {

template <typename Object>
class ClassFactory final : public ComObject<IClassFactory> {
 public:
  static IClassFactory* Make() { return new ClassFactory(); }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) return Give<IClassFactory>(this, object);
    return NoInterface(object);
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (FAILED(failure_)) return failure_;
    Object* made = new (std::nothrow) Object();
    if (!made) return E_OUTOFMEMORY;
    const HRESULT answered = made->QueryInterface(iid, object);
    made->Release();
    return answered;
  }

  HRESULT LockServer(BOOL) override { return S_OK; }

  // S_OK lets creation succeed again.
  void SetFailure(HRESULT failure) { failure_ = failure; }

 private:
  ClassFactory() = default;

  std::atomic<HRESULT> failure_{S_OK};
};

}  // namespace com
