/*
 * Turns a mouse click, Enter or Space, and a DO_CLICK call into a button command for the host
 * window. STATE_CURRENT on the element carries the press from mouse down to mouse up, so the
 * object needs no field for it. Keys and method calls go through Activate, while the mouse has its
 * own ending in Release.
 */
#include "behaviors/ZmBehav_Command.h"

#include <string_view>

#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/elements/ElementHelpers.h"
#include "win32/Window.h"

namespace {

constexpr UINT kEnterKey = 13;
constexpr UINT kSpaceKey = 32;

bool IsGlyph(const htmlayout::dom::element& element) {
  const char16_t* classes = element.get_attribute("class");
  // The whole attribute must equal the word: "glyph big" does not count.
  return classes != nullptr && std::u16string_view(classes) == u"glyph";
}

void ToggleIfGlyph(HELEMENT element) {
  if (IsGlyph(element)) {
    ToggleClosedAttribute(element);
  }
}

}  // namespace

ZmBehav_Command::ZmBehav_Command()
    : ZmBehav("Zm_Button", HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_METHOD_CALL) {}

BOOL ZmBehav_Command::handle_mouse(HELEMENT element, MOUSE_PARAMS& params) {
  if (params.cmd == MOUSE_DOWN) {
    htmlayout::dom::element button(element);
    // Capture makes the mouse up arrive here even when the pointer has left the element by then.
    button.set_capture();
    button.set_state(STATE_CURRENT);
    return TRUE;
  }
  if (params.cmd == MOUSE_UP) {
    return Release(element);
  }
  return FALSE;
}

BOOL ZmBehav_Command::Release(HELEMENT element) {
  ReleaseCapture();
  htmlayout::dom::element button(element);
  // A release that finds no press marked on the element is swallowed and sends nothing.
  if (!button.get_state(STATE_CURRENT)) {
    return TRUE;
  }
  button.set_state(0, STATE_CURRENT);
  if (IsGlyph(button)) {
    ToggleClosedAttribute(element);
    return TRUE;
  }
  return SendCommandToWindow(element, kCommandCodeButton, 0) ? TRUE : FALSE;
}

BOOL ZmBehav_Command::handle_key(HELEMENT element, KEY_PARAMS& params) {
  if (params.cmd != KEY_DOWN || (params.key_code != kEnterKey && params.key_code != kSpaceKey)) {
    return FALSE;
  }
  htmlayout::dom::element button(element);
  button.set_state(STATE_CURRENT);
  button.set_state(0, STATE_CURRENT);
  Activate(element);
  return TRUE;
}

BOOL ZmBehav_Command::handle_method_call(HELEMENT element, METHOD_PARAMS& params) {
  if (params.methodID != DO_CLICK) {
    return on_method_call(element, params.methodID, &params);
  }
  Activate(element);
  return TRUE;
}

void ZmBehav_Command::Activate(HELEMENT element) {
  // Unlike a mouse release, this sends the command for a glyph as well as toggling it.
  ToggleIfGlyph(element);
  SendCommandToWindow(element, kCommandCodeButton, 0);
}
