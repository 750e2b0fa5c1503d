/*
 * Turns an element into a hidden link that, once a page makes it visible, closes its own window
 * and then sends the main window the command that opens the antivirus settings. Other mouse events
 * go on to the general mouse handler.
 */
#include "settings/behaviors/ZmBehav_GlobalExclusions.h"

#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWinThread.h"

namespace {

constexpr UINT kEveryEventGroup = 1023;

// A null window is skipped, so a root window or main window of another type simply gets no
// command.
void RunIn(ZmHtm_Base* window, const char16_t* text) {
  if (window != nullptr) {
    ZmHtm_Command command(text, nullptr, window);
    window->HandleHtmlCommand(command);
  }
}

}  // namespace

ZmBehav_GlobalExclusions::ZmBehav_GlobalExclusions() : ZmBehav("ZmBehav_GlobalExclusions", kEveryEventGroup) {}

void ZmBehav_GlobalExclusions::attached(HELEMENT he) {
  htmlayout::dom::element(he).set_style_attribute("visibility", u"collapse");
}

BOOL ZmBehav_GlobalExclusions::handle_mouse(HELEMENT he, MOUSE_PARAMS& params) {
  if (params.cmd != MOUSE_DOWN) {
    return on_mouse(he, params.target, params.cmd, params.pos, params.button_state, params.alt_state);
  }
  // The element goes with its window, so nothing of it is used after the close.
  RunIn(ZmHtm_Base::FromHwnd(GetElementRootHwndOf(he)), u"close");
  RunIn(dynamic_cast<ZmHtm_Base*>(AfxGetMainWnd()), kOpenAntivirusSettings);
  return TRUE;
}
