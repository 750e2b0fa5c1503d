#pragma once

// kdwAux's object: named text values kept in the order they were first set. A value's name or text must be
// one that the list's file can carry (no control character but tab, CR and LF, no lone surrogate).

#include <string>
#include <utility>
#include <vector>

#include "crt/WinTypes.h"

// Where an enumeration stands; null before the first item.
using kdwPosition = void*;

enum kdwElementType { kdwElementValue = 0 };

class IkdwObject {
 public:
  // `empty` true: an object with no values (the only form there is).
  explicit IkdwObject(bool empty);
  virtual ~IkdwObject();
  IkdwObject(const IkdwObject&) = default;
  IkdwObject& operator=(const IkdwObject&) = default;

  // True with the value in `buffer` (cut to `length` - 1 units); false with `defaultValue` there instead.
  virtual bool GetValue(LPCWSTR name, LPWSTR buffer, DWORD length, LPCWSTR defaultValue) const;
  // Adds the value, or replaces it in its place: ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for a name or
  // value the file cannot carry (nothing changes then).
  virtual DWORD SetValue(LPCWSTR name, LPCWSTR value);
  virtual void DeleteValue(LPCWSTR name);
  // True with the next value's name (cut to `length` - 1 units) and kind; false after the last.
  virtual bool EnumElements(kdwPosition& position, LPWSTR buffer, DWORD length, kdwElementType& kind) const;

  using Values = std::vector<std::pair<std::u16string, std::u16string>>;
  const Values& AllValues() const { return values_; }

 private:
  Values values_;
};

// Whether the list's file can carry the text.
bool kdwIsStorableText(std::u16string_view text);
