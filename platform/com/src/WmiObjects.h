#pragma once

// The WMI locator's class factory, which every machine has, and the objects it hands out.

#include <json/json.h>

#include "com/Unknown.h"
#include "com/Wbem.h"

namespace com::wmi {

IClassFactory* MakeLocatorFactory();
// An object whose properties are the instance's members, with one reference for the caller: a text reads as
// VT_BSTR, a 32-bit integer as VT_I4, an object as the embedded object (VT_UNKNOWN), anything else as VT_NULL.
IWbemClassObject* MakeClassObject(Json::Value instance);

}  // namespace com::wmi
