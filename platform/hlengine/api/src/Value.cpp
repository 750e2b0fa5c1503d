/*
 * Stores a tagged value in a VALUE record: t holds the type, u the units and d the 64-bit payload.
 * Numbers live in d itself, while a string lives on the heap with its address in d, owned by that
 * one record. The setters therefore go through ValueClear before writing, and ValueCopy duplicates
 * a string instead of sharing its address. A record needs ValueInit before its first use, because
 * ValueClear reads t to decide whether to delete.
 */
#include "hlengine/Value.h"

#include <bit>
#include <cstring>

namespace {

std::u16string* StringOf(const VALUE* pval) {
  return reinterpret_cast<std::u16string*>(static_cast<uintptr_t>(pval->d));
}

}  // namespace

UINT ValueInit(VALUE* pval) {
  if (!pval) {
    return HV_BAD_PARAMETER;
  }
  *pval = VALUE{};
  return HV_OK;
}

UINT ValueClear(VALUE* pval) {
  if (!pval) {
    return HV_BAD_PARAMETER;
  }
  if (pval->t == T_STRING) {
    delete StringOf(pval);
  }
  *pval = VALUE{};
  return HV_OK;
}

UINT ValueCopy(VALUE* pdst, const VALUE* psrc) {
  if (!pdst || !psrc) {
    return HV_BAD_PARAMETER;
  }
  // Without this, clearing the destination below would wipe the source too.
  if (pdst == psrc) {
    return HV_OK;
  }
  if (psrc->t == T_STRING) {
    const std::u16string& text = *StringOf(psrc);
    return ValueStringDataSet(pdst, text.data(), static_cast<UINT>(text.size()), psrc->u);
  }
  ValueClear(pdst);
  *pdst = *psrc;
  return HV_OK;
}

UINT ValueCompare(const VALUE* pval1, const VALUE* pval2) {
  if (!pval1 || !pval2) {
    return HV_BAD_PARAMETER;
  }
  if (pval1->t != pval2->t) {
    return 1;
  }
  if (pval1->t == T_STRING) {
    return *StringOf(pval1) == *StringOf(pval2) ? 0 : 1;
  }
  // Compares raw payload bits and leaves units out. For floats this means 0.0 and -0.0 differ.
  return pval1->d == pval2->d ? 0 : 1;
}

UINT ValueType(const VALUE* pval, UINT* pType, UINT* pUnits) {
  if (!pval) {
    return HV_BAD_PARAMETER;
  }
  if (pType) {
    *pType = pval->t;
  }
  if (pUnits) {
    *pUnits = pval->u;
  }
  return HV_OK;
}

UINT ValueStringData(const VALUE* pval, LPCWSTR* pChars, UINT* pNumChars) {
  if (!pval || !pChars) {
    return HV_BAD_PARAMETER;
  }
  if (pval->t != T_STRING) {
    return HV_INCOMPATIBLE_TYPE;
  }
  // The caller gets a pointer into the value's own string, good only until the value is cleared or
  // set again.
  const std::u16string& text = *StringOf(pval);
  *pChars = text.c_str();
  if (pNumChars) {
    *pNumChars = static_cast<UINT>(text.size());
  }
  return HV_OK;
}

UINT ValueStringDataSet(VALUE* pval, LPCWSTR chars, UINT numChars, UINT units) {
  if (!pval || (!chars && numChars)) {
    return HV_BAD_PARAMETER;
  }
  // The copy is made before ValueClear, since chars may point into the string this value already
  // holds.
  auto* text = new std::u16string(chars ? std::u16string(chars, numChars) : std::u16string());
  ValueClear(pval);
  pval->t = T_STRING;
  pval->u = units;
  pval->d = static_cast<ULONGLONG>(reinterpret_cast<uintptr_t>(text));
  return HV_OK;
}

UINT ValueIntData(const VALUE* pval, INT* pData) {
  if (!pval || !pData) {
    return HV_BAD_PARAMETER;
  }
  if (pval->t != T_INT && pval->t != T_BOOL) {
    return HV_INCOMPATIBLE_TYPE;
  }
  *pData = static_cast<INT>(static_cast<int64_t>(pval->d));
  return HV_OK;
}

UINT ValueIntDataSet(VALUE* pval, INT data, UINT type, UINT units) {
  if (!pval || (type != T_INT && type != T_BOOL)) {
    return HV_BAD_PARAMETER;
  }
  ValueClear(pval);
  pval->t = type;
  pval->u = units;
  // Widened with its sign, so -1 fills all 64 bits and reads back as -1 in ValueIntData and
  // ValueFloatData. A T_BOOL is reduced to 0 or 1: 5 is stored as 1.
  pval->d = static_cast<ULONGLONG>(static_cast<int64_t>(type == T_BOOL ? (data != 0) : data));
  return HV_OK;
}

UINT ValueFloatData(const VALUE* pval, double* pData) {
  if (!pval || !pData) {
    return HV_BAD_PARAMETER;
  }
  if (pval->t == T_INT) {
    *pData = static_cast<double>(static_cast<int64_t>(pval->d));
    return HV_OK;
  }
  if (pval->t != T_FLOAT) {
    return HV_INCOMPATIBLE_TYPE;
  }
  *pData = std::bit_cast<double>(pval->d);
  return HV_OK;
}

UINT ValueFloatDataSet(VALUE* pval, double data, UINT type, UINT units) {
  if (!pval || type != T_FLOAT) {
    return HV_BAD_PARAMETER;
  }
  ValueClear(pval);
  pval->t = T_FLOAT;
  pval->u = units;
  pval->d = std::bit_cast<ULONGLONG>(data);
  return HV_OK;
}
