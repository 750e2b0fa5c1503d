/*
 * Converts a VARIANT by way of one common form: a long double for numbers and booleans, or UTF-16
 * text when the target is VT_BSTR. VariantChangeType screens the arguments, then Convert picks the
 * reader for the target and narrows the value. The result is built in a local VARIANT and replaces
 * the destination after success, so a failed conversion leaves the destination as it was, and
 * source and destination may be the same VARIANT.
 */
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "com/Variant.h"
#include "crt/CaseFold.h"
#include "crt/Utf.h"

namespace {

// The values an integer type can hold, both ends included, as long doubles so that they compare
// directly with what ReadNumber yields.
struct IntegerRange {
  VARTYPE type;
  long double lowest;
  long double highest;
};

template <typename T>
constexpr IntegerRange RangeOf(VARTYPE type) {
  return {type, static_cast<long double>(std::numeric_limits<T>::lowest()),
          static_cast<long double>(std::numeric_limits<T>::max())};
}

constexpr IntegerRange kIntegerRanges[] = {
    RangeOf<int8_t>(VT_I1),   RangeOf<uint8_t>(VT_UI1),   RangeOf<int16_t>(VT_I2), RangeOf<uint16_t>(VT_UI2),
    RangeOf<int32_t>(VT_I4),  RangeOf<uint32_t>(VT_UI4),  RangeOf<int64_t>(VT_I8), RangeOf<uint64_t>(VT_UI8),
    RangeOf<int32_t>(VT_INT), RangeOf<uint32_t>(VT_UINT),
};

// Null means the type is not an integer type. Convert relies on a non-null result because its
// other targets have returned by then.
const IntegerRange* IntegerRangeOf(VARTYPE type) {
  for (const IntegerRange& range : kIntegerRanges) {
    if (range.type == type) {
      return &range;
    }
  }
  return nullptr;
}

bool IsFloating(VARTYPE type) { return type == VT_R4 || type == VT_R8; }

bool IsConvertible(VARTYPE type) {
  return IntegerRangeOf(type) || IsFloating(type) || type == VT_BOOL || type == VT_BSTR;
}

// Apart from blanks and tabs around it, the whole text must be one finite number. " 42 " has first
// 1 and last 2, so substr(1, 2) gives "42"; "12abc", "inf" and blank text give nothing.
std::optional<long double> ParseNumber(std::u16string_view text) {
  const std::string narrow = crt::Utf16ToUtf8(text);
  const size_t first = narrow.find_first_not_of(" \t");
  if (first == std::string::npos) {
    return std::nullopt;
  }
  const size_t last = narrow.find_last_not_of(" \t");
  const std::string trimmed = narrow.substr(first, last - first + 1);
  char* end = nullptr;
  const long double number = std::strtold(trimmed.c_str(), &end);
  // strtold stops at the first character it cannot use, so an end short of the text means trailing
  // junk. A number too large for a long double comes back as infinity and fails here too.
  if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(number)) {
    return std::nullopt;
  }
  return number;
}

// The value as a number; integers of up to 64 bits are exact in a long double.
HRESULT ReadNumber(const VARIANT& source, long double& number) {
  switch (source.vt) {
    case VT_EMPTY:
      number = 0;
      return S_OK;
    case VT_I1:
      number = source.cVal;
      return S_OK;
    case VT_UI1:
      number = source.bVal;
      return S_OK;
    case VT_I2:
      number = source.iVal;
      return S_OK;
    case VT_UI2:
      number = source.uiVal;
      return S_OK;
    case VT_I4:
      number = source.lVal;
      return S_OK;
    case VT_INT:
      number = source.intVal;
      return S_OK;
    case VT_UI4:
      number = source.ulVal;
      return S_OK;
    case VT_UINT:
      number = source.uintVal;
      return S_OK;
    case VT_I8:
      number = static_cast<long double>(source.llVal);
      return S_OK;
    case VT_UI8:
      number = static_cast<long double>(source.ullVal);
      return S_OK;
    case VT_R4:
      number = source.fltVal;
      return S_OK;
    case VT_R8:
      number = source.dblVal;
      return S_OK;
    case VT_BOOL:
      // True counts as -1, so it converts to VT_I4 as -1 but to VT_UI1 as DISP_E_OVERFLOW.
      number = source.boolVal ? -1 : 0;
      return S_OK;
    case VT_BSTR: {
      const auto parsed = ParseNumber(com::BstrView(source.bstrVal));
      if (!parsed) {
        return DISP_E_TYPEMISMATCH;
      }
      number = *parsed;
      return S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// to_chars without a precision writes the fewest digits that read back as the same T, so a float
// must arrive as a float: 0.1f gives "0.1", while its widened value would need more digits.
template <typename T>
std::u16string ShortestText(T number) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
  return crt::Utf8ToUtf16(std::string_view(buffer, written.ptr));
}

HRESULT ReadText(const VARIANT& source, USHORT flags, std::u16string& text) {
  if (source.vt == VT_BOOL && (flags & VARIANT_ALPHABOOL)) {
    text = source.boolVal ? u"True" : u"False";
    return S_OK;
  }
  if (source.vt == VT_R4) {
    text = ShortestText(source.fltVal);
    return S_OK;
  }
  if (source.vt == VT_R8) {
    text = ShortestText(source.dblVal);
    return S_OK;
  }
  if (source.vt == VT_EMPTY) {
    text.clear();
    return S_OK;
  }
  long double number = 0;
  const HRESULT read = ReadNumber(source, number);
  if (FAILED(read)) {
    return read;
  }
  // An integer, or a boolean without VARIANT_ALPHABOOL, ends here. The sign picks the type because
  // neither covers both ends: int64_t lacks 18446744073709551615 and uint64_t lacks -1.
  text = number < 0 ? ShortestText(static_cast<int64_t>(number)) : ShortestText(static_cast<uint64_t>(number));
  return S_OK;
}

// The two words are matched first, without trimming. Other text has to parse as a number: "0"
// gives false, "2" gives true and "yes" gives DISP_E_TYPEMISMATCH.
HRESULT ReadBool(const VARIANT& source, VARIANT_BOOL& value) {
  if (source.vt == VT_BSTR) {
    const std::u16string_view text = com::BstrView(source.bstrVal);
    if (crt::EqualsIgnoreAsciiCase(text, u"true")) {
      value = VARIANT_TRUE;
      return S_OK;
    }
    if (crt::EqualsIgnoreAsciiCase(text, u"false")) {
      value = VARIANT_FALSE;
      return S_OK;
    }
  }
  long double number = 0;
  const HRESULT read = ReadNumber(source, number);
  if (FAILED(read)) {
    return read;
  }
  value = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// `rounded` must already lie in the type's range, since casting a floating value outside it is
// undefined. The default branch is VT_UI8, the one type of kIntegerRanges without a case of its
// own.
void StoreInteger(VARIANT& result, VARTYPE type, long double rounded) {
  switch (type) {
    case VT_I1:
      result.cVal = static_cast<CHAR>(rounded);
      break;
    case VT_UI1:
      result.bVal = static_cast<BYTE>(rounded);
      break;
    case VT_I2:
      result.iVal = static_cast<SHORT>(rounded);
      break;
    case VT_UI2:
      result.uiVal = static_cast<USHORT>(rounded);
      break;
    case VT_I4:
      result.lVal = static_cast<LONG>(rounded);
      break;
    case VT_INT:
      result.intVal = static_cast<INT>(rounded);
      break;
    case VT_UI4:
      result.ulVal = static_cast<ULONG>(rounded);
      break;
    case VT_UINT:
      result.uintVal = static_cast<UINT>(rounded);
      break;
    case VT_I8:
      result.llVal = static_cast<LONGLONG>(rounded);
      break;
    default:
      result.ullVal = static_cast<ULONGLONG>(rounded);
      break;
  }
}

// Sets `result.vt` before the value exists, so after a failure the result must be dropped and not
// passed to VariantClear.
HRESULT Convert(const VARIANT& source, USHORT flags, VARTYPE type, VARIANT& result) {
  result.vt = type;
  if (type == VT_BSTR) {
    std::u16string text;
    const HRESULT read = ReadText(source, flags, text);
    if (FAILED(read)) {
      return read;
    }
    result.bstrVal = com::AllocBstr(text);
    return result.bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  if (type == VT_BOOL) {
    return ReadBool(source, result.boolVal);
  }
  long double number = 0;
  const HRESULT read = ReadNumber(source, number);
  if (FAILED(read)) {
    return read;
  }
  if (type == VT_R8) {
    result.dblVal = static_cast<double>(number);
    return S_OK;
  }
  if (type == VT_R4) {
    if (std::fabs(number) > FLT_MAX) {
      return DISP_E_OVERFLOW;
    }
    result.fltVal = static_cast<float>(number);
    return S_OK;
  }
  const IntegerRange* range = IntegerRangeOf(type);
  // Rounds before comparing. In the default rounding mode halves go to the even neighbour, so 2.5
  // becomes 2. For VT_I1, 127.4 becomes 127 and fits, while 127.5 becomes 128 and overflows.
  const long double rounded = std::nearbyintl(number);
  if (rounded < range->lowest || rounded > range->highest) {
    return DISP_E_OVERFLOW;
  }
  StoreInteger(result, type, rounded);
  return S_OK;
}

}  // namespace

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type) {
  if (!destination || !source) {
    return E_INVALIDARG;
  }
  // Equal types are copied before the target is judged, so types that IsConvertible lacks still
  // pass when nothing has to change.
  if (source->vt == type) {
    return VariantCopy(destination, source);
  }
  if (!IsConvertible(type)) {
    return DISP_E_BADVARTYPE;
  }
  VARIANT result;
  const HRESULT converted = Convert(*source, flags, type, result);
  if (FAILED(converted)) {
    return converted;
  }
  // Frees what the destination held, which may be the source's own string, so it has to come after
  // Convert. The assignment then hands over the new value without a second copy.
  VariantClear(destination);
  *destination = result;
  return S_OK;
}
