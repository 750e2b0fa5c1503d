#pragma once

// The WMI locator's class factory, which every machine has.

#include "com/Unknown.h"

namespace com::wmi {

IClassFactory* MakeLocatorFactory();

}  // namespace com::wmi
