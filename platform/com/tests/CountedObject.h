/*
 * Hands out IUnknown and IDispatch but offers no type information, names or members, so a test can
 * use it where only an object's identity and lifetime matter.
 */
#pragma once

// A dispatch object that counts the instances alive, so tests can see every reference released.

#include "com/ComObject.h"
#include "com/Dispatch.h"

namespace comtest {

class CountedObject final : public com::ComObject<IDispatch> {
 public:
  CountedObject() { ++alive; }
  ~CountedObject() override { --alive; }

  // Shared by all instances, and inline so that several sources can include the header and still
  // see one counter. It is a plain int, meant for objects used on one thread.
  static inline int alive = 0;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) {
      return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      return Give<IDispatch>(this, object);
    }
    return NoInterface(object);
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

}  // namespace comtest
