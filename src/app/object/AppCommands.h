#pragma once

// The application's vocabulary of page commands, in the order the dispatcher compares them. Every word is
// written once, here: a word whose code is built has its handler, the others the shared recorder, so building
// one replaces one row.

#include "htmlui/ZmAppContext.h"

namespace app {

ZmAppCommandTable AppCommands();
// The row of exactly that word (case and blanks count); null when the vocabulary has none.
const ZmAppCommand* FindAppCommand(ZmAppCommandTable table, std::u16string_view word);

}  // namespace app
