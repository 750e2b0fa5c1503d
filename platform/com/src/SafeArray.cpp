/*
 * Implements one-dimensional SAFEARRAYs whose elements the array owns. Creation records the
 * element type behind the public structure, and copying, clearing and element access choose their
 * handling by that type. Storage starts zeroed, which reads as null pointers and empty variants,
 * so a partly filled array can be destroyed like a full one. SafeArrayAccessData and
 * SafeArrayUnaccessData keep a lock count that holds off destruction.
 */
#include "com/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "com/Dispatch.h"

namespace {

// The array as allocated here: the element type sits behind the home record, so it can be asked for.
struct TypedArray : SAFEARRAY {
  VARTYPE type = VT_EMPTY;
};

// The cast is valid only for arrays allocated by SafeArrayCreateVector; a plain SAFEARRAY has no
// type field behind it.
TypedArray* Typed(SAFEARRAY* array) { return static_cast<TypedArray*>(array); }

// Gives the bytes per element. Zero marks an unsupported type, which makes creation fail, so the
// other helpers meet only types listed here.
ULONG ElementSize(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
      return 8;
    case VT_BSTR:
      return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(IUnknown*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT FeaturesOf(VARTYPE type) {
  switch (type) {
    case VT_BSTR:
      return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
      return FADF_HAVEVARTYPE;
  }
}

void* ElementAt(SAFEARRAY* array, ULONG offset) {
  return static_cast<char*>(array->pvData) + static_cast<size_t>(offset) * array->cbElements;
}

void ClearElement(VARTYPE type, void* element) {
  if (type == VT_BSTR) {
    SysFreeString(*static_cast<BSTR*>(element));
  } else if (type == VT_VARIANT) {
    VariantClear(static_cast<VARIANT*>(element));
  } else if (type == VT_UNKNOWN || type == VT_DISPATCH) {
    if (IUnknown* object = *static_cast<IUnknown**>(element)) {
      object->Release();
    }
  }
  // Zeroing leaves a valid empty element, so clearing it again would not free or release anything
  // twice.
  std::memset(element, 0, ElementSize(type));
}

// Copies one element into zeroed storage, deeply.
HRESULT CopyElement(VARTYPE type, const void* from, void* to) {
  if (type == VT_BSTR) {
    const BSTR text = *static_cast<const BSTR*>(from);
    if (!text) {
      return S_OK;
    }
    // Copying by stored length keeps zero characters inside the string, where a search for the
    // terminator would cut it short.
    BSTR copy = SysAllocStringLen(text, SysStringLen(text));
    if (!copy) {
      return E_OUTOFMEMORY;
    }
    *static_cast<BSTR*>(to) = copy;
    return S_OK;
  }
  if (type == VT_VARIANT) {
    // VariantCopy clears its destination first, so the destination must already be a valid
    // variant; zeroed storage counts as VT_EMPTY.
    return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
  }
  std::memcpy(to, from, ElementSize(type));
  if (type == VT_UNKNOWN || type == VT_DISPATCH) {
    if (IUnknown* object = *static_cast<IUnknown* const*>(from)) {
      object->AddRef();
    }
  }
  return S_OK;
}

// Turns a caller's index into a zero-based offset. With lower bound 5 and 3 elements, index 7
// gives 2, while 4 (-1) and 8 (3) give DISP_E_BADINDEX.
HRESULT OffsetOf(SAFEARRAY* array, const LONG* indices, ULONG& offset) {
  if (!array || !indices) {
    return E_INVALIDARG;
  }
  const SAFEARRAYBOUND& bound = array->rgsabound[0];
  // 64 bits are needed because the difference of two LONGs can exceed 32: 2147483647 minus
  // -2147483648 is 4294967295.
  const int64_t relative = static_cast<int64_t>(indices[0]) - bound.lLbound;
  if (relative < 0 || relative >= static_cast<int64_t>(bound.cElements)) {
    return DISP_E_BADINDEX;
  }
  offset = static_cast<ULONG>(relative);
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, SAFEARRAYBOUND* bounds) {
  if (dimensions != 1 || !bounds) {
    return nullptr;
  }
  return SafeArrayCreateVector(type, bounds[0].lLbound, bounds[0].cElements);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements) {
  const ULONG size = ElementSize(type);
  if (size == 0) {
    return nullptr;
  }
  // An empty array still gets a block, so a null pointer here means only that allocation failed.
  // Calloc also supplies the zeroed start that CopyElement and ClearElement depend on.
  void* data = std::calloc(elements == 0 ? 1 : elements, size);
  if (!data) {
    return nullptr;
  }
  auto* array = new (std::nothrow) TypedArray;
  if (!array) {
    std::free(data);
    return nullptr;
  }
  array->cDims = 1;
  array->fFeatures = FeaturesOf(type);
  array->cbElements = size;
  array->pvData = data;
  array->rgsabound[0] = {elements, lowerBound};
  array->type = type;
  return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) {
    return S_OK;
  }
  // A locked array stays whole, because a caller may still hold the data pointer from
  // SafeArrayAccessData.
  if (array->cLocks > 0) {
    return DISP_E_ARRAYISLOCKED;
  }
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) {
    ClearElement(Typed(array)->type, ElementAt(array, i));
  }
  std::free(array->pvData);
  // The delete goes through TypedArray, the type that was allocated; the data block came from
  // calloc and is freed separately.
  delete Typed(array);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (!source || !copy) {
    return E_INVALIDARG;
  }
  const VARTYPE type = Typed(source)->type;
  SAFEARRAY* made = SafeArrayCreateVector(type, source->rgsabound[0].lLbound, source->rgsabound[0].cElements);
  if (!made) {
    return E_OUTOFMEMORY;
  }
  for (ULONG i = 0; i < source->rgsabound[0].cElements; ++i) {
    const HRESULT copied = CopyElement(type, ElementAt(source, i), ElementAt(made, i));
    if (FAILED(copied)) {
      // Elements not yet reached are still zero, so destroying the partial copy releases just what
      // was copied. *copy is not written on failure.
      SafeArrayDestroy(made);
      return copied;
    }
  }
  *copy = made;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
  if (!array || !type) {
    return E_INVALIDARG;
  }
  *type = Typed(array)->type;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound) {
    return E_INVALIDARG;
  }
  if (dimension != 1) {
    return DISP_E_BADINDEX;
  }
  *bound = array->rgsabound[0].lLbound;
  return S_OK;
}

// The upper bound is inclusive: lower bound 5 with 3 elements gives 5 + 3 - 1 = 7, and an empty
// array gives one less than its lower bound.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound) {
    return E_INVALIDARG;
  }
  if (dimension != 1) {
    return DISP_E_BADINDEX;
  }
  *bound = static_cast<LONG>(array->rgsabound[0].lLbound + static_cast<int64_t>(array->rgsabound[0].cElements) - 1);
  return S_OK;
}

// The caller receives its own deep copy and must free, clear or release it according to the
// element type.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* element) {
  ULONG offset = 0;
  const HRESULT found = OffsetOf(array, indices, offset);
  if (FAILED(found)) {
    return found;
  }
  if (!element) {
    return E_INVALIDARG;
  }
  const VARTYPE type = Typed(array)->type;
  if (type == VT_VARIANT) {
    // The caller's memory may be uninitialized, and VariantCopy would otherwise try to clear
    // whatever it held. An old value there is overwritten, not freed.
    VariantInit(static_cast<VARIANT*>(element));
  }
  // CopyElement writes nothing for a null string, so the output is set to null beforehand.
  if (type == VT_BSTR) {
    *static_cast<BSTR*>(element) = nullptr;
  }
  return CopyElement(type, ElementAt(array, offset), element);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* element) {
  ULONG offset = 0;
  const HRESULT found = OffsetOf(array, indices, offset);
  if (FAILED(found)) {
    return found;
  }
  if (!element) {
    return E_INVALIDARG;
  }
  const VARTYPE type = Typed(array)->type;
  // Strings and interfaces come as the pointer itself, everything else as the address of the value. The
  // copy is made first, so a failed copy leaves the old element in place.
  const bool byValue = type == VT_BSTR || type == VT_UNKNOWN || type == VT_DISPATCH;
  // A VARIANT is the largest supported element, so this zeroed buffer fits each of them.
  alignas(VARIANT) char copy[sizeof(VARIANT)] = {};
  // Taking &element gives pointer types the same shape as a stored slot, so CopyElement can read
  // both forms alike.
  const HRESULT copied = CopyElement(type, byValue ? &element : element, copy);
  if (FAILED(copied)) {
    return copied;
  }
  ClearElement(type, ElementAt(array, offset));
  // The bytes move ownership into the array, so the local buffer must not be cleared afterwards.
  // Copying before clearing also lets an element be stored over itself.
  std::memcpy(ElementAt(array, offset), copy, array->cbElements);
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (!array || !data) {
    return E_INVALIDARG;
  }
  // Each successful call adds a lock and needs its own SafeArrayUnaccessData before the array can
  // be destroyed.
  ++array->cLocks;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
  if (!array) {
    return E_INVALIDARG;
  }
  // Without this check an unmatched call would wrap the unsigned count and leave the array locked.
  if (array->cLocks == 0) {
    return E_UNEXPECTED;
  }
  --array->cLocks;
  return S_OK;
}
