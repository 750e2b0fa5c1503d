#pragma once

// The reference counting every COM object of the stand-ins shares: the object starts with one reference,
// held by its creator, and deletes itself when the last one is released.

#include <atomic>

#include "com/Unknown.h"

namespace com {

template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

  // Hands out `face` for a QueryInterface that found it, with the reference the caller now owns.
  template <typename Interface>
  HRESULT Give(Interface* face, void** object) {
    face->AddRef();
    *object = face;
    return S_OK;
  }

  static HRESULT NoInterface(void** object) {
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace com
