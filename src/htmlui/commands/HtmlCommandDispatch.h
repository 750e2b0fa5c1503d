#pragma once

// How an HTML window turns what its page asks for (a click, a behaviour's
// command record) into a command: the application's tracking hears of it, the
// window may handle it itself, and otherwise it runs.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

class ZmHtm_Base;

namespace htmlui {

// Codes 1, 2 and 10001 of a behaviour's record carry a command.
bool IsBehaviorCommandCode(WPARAM code);
// The element's "zm_command", else its "id", else its "name"; empty when it has
// none.
std::u16string CommandTextOfElement(HELEMENT element);
// The command text of a behaviour's record, read no further than the record's
// field.
std::u16string CommandTextOfRecord(LPARAM record);
// Tracks the command, offers it to the window's HandleHtmlCommand and runs it
// on the window's HTML when that declines. True when either handled it; an
// empty text is neither tracked nor run.
bool DispatchHtmlCommand(ZmHtm_Base& window, std::u16string_view text, HELEMENT source);
// A click or menu choice on the element: a check box or radio button tells
// accessibility clients of its new selection, then the element's command text
// is dispatched.
bool DispatchClick(ZmHtm_Base& window, HELEMENT target);
// Non-zero when the record (code 1, 2 or 10001) carried a command that was
// handled.
LRESULT DispatchBehaviorCommand(ZmHtm_Base& window, WPARAM code, LPARAM record);

}  // namespace htmlui
