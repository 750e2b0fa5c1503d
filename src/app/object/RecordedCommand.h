#pragma once

// The one handler of every command word whose code comes with a later part of the program: it records the word
// with the command's positional arguments and parameters ("word:a:b(k=v,...)"), so the record shows both which
// word ran and what it was given.

#include "htmlui/ZmAppContext.h"

namespace app {

void RecordCommand(ZmAppContext& context, ZmHtm_Command& command);

}  // namespace app
