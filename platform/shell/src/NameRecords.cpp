/*
 * Converts names to and from STRRET records, which carry text in one of three ways: as ANSI in the
 * record, as an offset into the item's bytes, or as a wide string from CoTaskMemAlloc.
 * MakeNameRecord starts from the form that RequestedNameForm gives, and the two StrRetTo functions
 * read a record back through TakeText. Reading uses up a wide record, as its string is freed.
 */
#include "NameRecords.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "NamespaceHooks.h"
#include "com/ComErrors.h"
#include "com/ComInit.h"
#include "crt/CodePages.h"

namespace shell {

namespace {

// The ANSI text with its terminator in the record, when it fits.
bool PutAnsi(const std::u16string& text, STRRET& record) {
  const int length = static_cast<int>(text.size());
  // The explicit length leaves the terminator out of the count, so 259 bytes still fit beside it
  // and 260 do not.
  const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed >= static_cast<int>(MAX_PATH)) {
    return false;
  }
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, record.cStr, needed, nullptr, nullptr);
  record.cStr[needed] = '\0';
  record.uType = STRRET_CSTR;
  return true;
}

HRESULT PutWide(const std::u16string& text, STRRET& record) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (copy == nullptr) {
    return E_OUTOFMEMORY;
  }
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = u'\0';
  record.uType = STRRET_WSTR;
  record.pOleStr = copy;
  return S_OK;
}

std::u16string AnsiToWide(const char* text) {
  // Here -1 makes the count include the terminator: "abc" gives 4 and is cut back to 3. The
  // minimum of 1 keeps that cut valid when the conversion fails with 0.
  const int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::u16string wide(static_cast<size_t>(std::max(needed, 1)), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), needed);
  wide.resize(wide.size() - 1);
  return wide;
}

// The record's text; the wide string it held is freed.
std::optional<std::u16string> TakeText(STRRET& record, PCUITEMID_CHILD item) {
  switch (record.uType) {
    case STRRET_WSTR: {
      std::u16string text = record.pOleStr ? std::u16string(record.pOleStr) : std::u16string();
      // With the pointer set to null, a second read of the record finds empty text and not freed
      // memory.
      CoTaskMemFree(std::exchange(record.pOleStr, nullptr));
      return text;
    }
    case STRRET_OFFSET:
      if (item == nullptr) {
        return std::nullopt;
      }
      return AnsiToWide(reinterpret_cast<const char*>(item) + record.uOffset);
    case STRRET_CSTR:
      return AnsiToWide(std::string(record.cStr, strnlen(record.cStr, MAX_PATH)).c_str());
  }
  return std::nullopt;
}

}  // namespace

HRESULT MakeNameRecord(const std::u16string& text, std::optional<UINT> offset, STRRET& record) {
  const UINT form = RequestedNameForm();
  // A form outside the three is passed on without text; TakeText then finds none, and the StrRetTo
  // functions answer E_INVALIDARG.
  if (form != STRRET_WSTR && form != STRRET_OFFSET && form != STRRET_CSTR) {
    record.uType = form;
    return S_OK;
  }
  if (form == STRRET_OFFSET && offset) {
    record.uType = STRRET_OFFSET;
    record.uOffset = *offset;
    return S_OK;
  }
  // The offset form without an offset comes here and tries ANSI; text too long for the record goes
  // out as a wide string.
  if (form != STRRET_WSTR && PutAnsi(text, record)) {
    return S_OK;
  }
  return PutWide(text, record);
}

}  // namespace shell

HRESULT StrRetToBufW(STRRET* name, PCUITEMID_CHILD item, LPWSTR buffer, UINT capacity) {
  if (name == nullptr || buffer == nullptr || capacity == 0) {
    return E_INVALIDARG;
  }
  const auto text = shell::TakeText(*name, item);
  if (!text) {
    buffer[0] = u'\0';
    return E_INVALIDARG;
  }
  // A name that is too long is cut, not refused: "Computer" in a buffer of 4 becomes "Com" and
  // still gives S_OK.
  const size_t length = std::min<size_t>(text->size(), capacity - 1);
  std::copy_n(text->begin(), length, buffer);
  buffer[length] = u'\0';
  return S_OK;
}

HRESULT StrRetToStrW(STRRET* name, PCUITEMID_CHILD item, LPWSTR* text) {
  if (name == nullptr || text == nullptr) {
    return E_INVALIDARG;
  }
  *text = nullptr;
  const auto taken = shell::TakeText(*name, item);
  if (!taken) {
    return E_INVALIDARG;
  }
  // The answer is a fresh allocation whatever form the record had, so the caller frees it with
  // CoTaskMemFree.
  STRRET copy;
  const HRESULT result = shell::PutWide(*taken, copy);
  *text = SUCCEEDED(result) ? copy.pOleStr : nullptr;
  return result;
}
