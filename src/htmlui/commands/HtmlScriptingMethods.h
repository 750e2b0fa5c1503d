#pragma once

// The methods a page's script may call on the window that shows it ("GetArg",
// "SendZmCommand", ...), matched by their exact name. Methods that need more
// than this window's own state are not answered here.

#include "hlengine/EngineTypes.h"
#include "hlengine/EventTypes.h"

class ZmHtm_Base;

namespace htmlui {

// True when the method is one of the window's and its arguments fit; the result
// goes to params.retval.
bool AnswerScriptingCall(ZmHtm_Base& window, HELEMENT caller, XCALL_PARAMS& params);

}  // namespace htmlui
