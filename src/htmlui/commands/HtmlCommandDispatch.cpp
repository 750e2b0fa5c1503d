/*
 * Brings clicks and behaviour records down to the same two things, a command text and its source
 * element, which meet in DispatchHtmlCommand. From there the order is fixed: tracking, then the
 * window's own handler, then execution.
 */
#include "htmlui/commands/HtmlCommandDispatch.h"

#include <algorithm>

#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "win32/Recorders.h"

namespace htmlui {

namespace {

void AnnounceToggleSelection(const ZmHtm_Base& window, HELEMENT target) {
  const htmlayout::dom::element element(target);
  const UINT type = element.get_ctl_type();
  // Other control types are left out. The element's uid serves as the object id that accessibility
  // clients receive.
  if (type == CTL_CHECKBOX || type == CTL_RADIO) {
    NotifyWinEvent(EVENT_OBJECT_SELECTION, window.GetHwnd(), static_cast<LONG>(element.get_element_uid()), 0);
  }
}

}  // namespace

bool IsBehaviorCommandCode(WPARAM code) {
  return code == kCommandCodeButton || code == kCommandCodeHyperlink || code == kCommandCodeDefaultRoute;
}

std::u16string CommandTextOfElement(HELEMENT element) {
  const htmlayout::dom::element source(element);
  for (const char* name : {"zm_command", "id", "name"}) {
    const char16_t* value = source.get_attribute(name);
    // An empty attribute counts as missing: zm_command="" with id="scan" gives "scan".
    if (value != nullptr && *value != u'\0') {
      return value;
    }
  }
  return {};
}

std::u16string CommandTextOfRecord(LPARAM record) {
  const auto& command = reinterpret_cast<const ZmBehavCommandRecord*>(record)->command;
  const auto* end = std::find(std::begin(command), std::end(command), u'\0');
  return std::u16string(std::begin(command), end);
}

bool DispatchHtmlCommand(ZmHtm_Base& window, std::u16string_view text, HELEMENT source) {
  if (text.empty()) {
    return false;
  }
  ZmHtm_Command command(text, source, &window);
  // Tracking comes before the handler, so commands the window takes itself are counted too;
  // Execute runs only when the handler declines.
  command.Track(&window);
  return window.HandleHtmlCommand(command) || command.Execute(window.GetHwnd());
}

bool DispatchClick(ZmHtm_Base& window, HELEMENT target) {
  AnnounceToggleSelection(window, target);
  return DispatchHtmlCommand(window, CommandTextOfElement(target), target);
}

LRESULT DispatchBehaviorCommand(ZmHtm_Base& window, WPARAM code, LPARAM record) {
  // The record is read through a cast pointer below, so a zero value has to be turned away first.
  if (!IsBehaviorCommandCode(code) || record == 0) {
    return 0;
  }
  const HELEMENT source = reinterpret_cast<const ZmBehavCommandRecord*>(record)->element;
  return DispatchHtmlCommand(window, CommandTextOfRecord(record), source) ? 1 : 0;
}

}  // namespace htmlui
