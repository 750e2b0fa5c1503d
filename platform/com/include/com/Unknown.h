#pragma once

// The root interfaces of COM with their home identifiers and method order. Objects delete themselves when
// their last reference goes, so the interfaces' destructors are not for callers.

#include "com/ComErrors.h"
#include "com/Guid.h"

inline constexpr IID IID_IUnknown = com::GuidLiteral("00000000-0000-0000-C000-000000000046");
inline constexpr IID IID_IClassFactory = com::GuidLiteral("00000001-0000-0000-C000-000000000046");
inline constexpr IID IID_IMalloc = com::GuidLiteral("00000002-0000-0000-C000-000000000046");

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

struct IMalloc : IUnknown {
  virtual void* Alloc(SIZE_T size) = 0;
  virtual void* Realloc(void* block, SIZE_T size) = 0;
  virtual void Free(void* block) = 0;
  virtual SIZE_T GetSize(void* block) = 0;
  virtual int DidAlloc(void* block) = 0;
  virtual void HeapMinimize() = 0;

 protected:
  ~IMalloc() = default;
};
