#pragma once

// The control ids of child windows made at run time (nested HTML windows, charts, Flash controls,
// embedded browsers): one process-wide counter from 10000 on.

#include "crt/WinTypes.h"

namespace htmlui {

UINT NextChildControlId();

}  // namespace htmlui
