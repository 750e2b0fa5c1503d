#pragma once

// One WMI object, or none, and the reads of its properties. Failures throw _com_error.

#include "com/ComPtr.h"
#include "com/Variant.h"
#include "com/Wbem.h"

namespace Win32::WMI {

class Class {
 public:
  Class() = default;
  // Takes a reference of its own to `object`, which may be null.
  explicit Class(IWbemClassObject* object);

  // The property's value; empty for a property the object lacks. E_POINTER without an object.
  com::Variant Get(LPCWSTR name) const;
  // The embedded object the property holds; none when the property holds no object.
  Class GetObject(LPCWSTR name) const;

  explicit operator bool() const { return static_cast<bool>(object_); }

 private:
  com::ComPtr<IWbemClassObject> object_;
};

}  // namespace Win32::WMI
