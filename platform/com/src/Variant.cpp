/*
 * Implements initialising, clearing and copying a VARIANT, and the Variant class on top of that.
 * Strings and arrays are duplicated and interfaces are counted, so a copy owns what it holds; a
 * VT_BYREF value only points at data owned elsewhere, which is neither freed nor duplicated.
 */
#include "com/Variant.h"

#include "com/Dispatch.h"
#include "com/SafeArray.h"

void VariantInit(VARIANT* value) {
  if (!value) {
    return;
  }
  *value = VARIANT{};
}

HRESULT VariantClear(VARIANT* value) {
  if (!value) {
    return E_INVALIDARG;
  }
  if ((value->vt & VT_BYREF) == 0) {
    if (value->vt & VT_ARRAY) {
      const HRESULT destroyed = SafeArrayDestroy(value->parray);
      // On failure the VARIANT is not reset, so it still refers to its array.
      if (FAILED(destroyed)) {
        return destroyed;
      }
    } else if (value->vt == VT_BSTR) {
      SysFreeString(value->bstrVal);
    } else if ((value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) && value->punkVal) {
      value->punkVal->Release();
    }
  }
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
  if (!destination || !source) {
    return E_INVALIDARG;
  }
  if (destination == source) {
    return S_OK;
  }
  // The copy is finished before the destination is cleared, so a failed allocation leaves the old
  // value intact, and the source may even belong to something the destination keeps alive.
  VARIANT copy = *source;
  if ((source->vt & VT_BYREF) == 0) {
    if (source->vt & VT_ARRAY) {
      if (source->parray) {
        const HRESULT copied = SafeArrayCopy(source->parray, &copy.parray);
        if (FAILED(copied)) {
          return copied;
        }
      }
    } else if (source->vt == VT_BSTR && source->bstrVal) {
      copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
      if (!copy.bstrVal) {
        return E_OUTOFMEMORY;
      }
    } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) && source->punkVal) {
      source->punkVal->AddRef();
    }
  }
  const HRESULT cleared = VariantClear(destination);
  if (FAILED(cleared)) {
    // Gives back the duplicate or reference taken above, which would otherwise have no owner.
    VariantClear(&copy);
    return cleared;
  }
  *destination = copy;
  return S_OK;
}

namespace com {

Variant::Variant(LONG number) {
  value_.vt = VT_I4;
  value_.lVal = number;
}

Variant::Variant(std::u16string_view text) {
  value_.vt = VT_BSTR;
  value_.bstrVal = AllocBstr(text);
}

Variant::Variant(const Variant& other) { VariantCopy(&value_, &other.value_); }

Variant& Variant::operator=(const Variant& other) {
  VariantCopy(&value_, &other.value_);
  return *this;
}

}  // namespace com
