/*
 * Turns a command word into a firewall mode in three steps: permission is asked, the word is read,
 * then the page is changed and the command is run. The toggle keeps no state of its own and works
 * from the mode attribute on mode_nest, which the last change wrote. Two permitted toggles in a
 * row therefore lead back to the first mode.
 */
#include "pages/network/ZmBehav_FwSwitch.h"

#include <string>

#include "app/base/conditions/GuestAccess.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "settings/SettingsPasswordGate.h"

namespace {

using Element = htmlayout::dom::element;

constexpr int32_t kAllowed = 1;
constexpr bool kRememberUnlock = true;
constexpr bool kSayWhenWrong = false;

// The search starts at the document's root, so an element outside the switch is found too.
Element FindInDocument(HELEMENT element, std::u16string_view id) {
  const Element any(element);
  return any.is_valid() ? FindDescendantById(any.root(), id) : Element();
}

void SetAttribute(Element found, const char* name, const char16_t* value) {
  if (found.is_valid()) {
    found.set_attribute(name, value);
  }
}

}  // namespace

ZmBehav_FwSwitch::ZmBehav_FwSwitch(ZmAppContext& context)
    : ZmBehav("ZmBehav_FwSwitch", HANDLE_BEHAVIOR_EVENT), context_(context) {}

bool ZmBehav_FwSwitch::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  const Element nest = FindInDocument(element, u"mode_nest");
  if (MayChangeMode()) {
    if (const std::optional<Mode> mode = RequestedMode(name, nest)) {
      ShowAndSetMode(element, *mode);
    }
  }
  // Also reached after a refusal or an unknown word, so the element is refreshed in those cases
  // too.
  Element(element).update();
  return true;
}

std::optional<ZmBehav_FwSwitch::Mode> ZmBehav_FwSwitch::RequestedMode(std::u16string_view word,
                                                                      const htmlayout::dom::element& nest) {
  if (word == u"on" || word == u"private") {
    return Mode::Private;
  }
  if (word == u"off" || word == u"public") {
    return Mode::Public;
  }
  if (word == u"fw_switch" && nest.is_valid()) {
    if (nest.test("[mode=public]")) {
      return Mode::Private;
    }
    if (nest.test("[mode=private]")) {
      return Mode::Public;
    }
  }
  return std::nullopt;
}

bool ZmBehav_FwSwitch::MayChangeMode() {
  if (!CheckGuestAccess(context_.Core(), context_.Util())) {
    return false;
  }
  // Starts as a refusal, so an answer that is not written changes nothing.
  int32_t answer = 0;
  AskSettingsPassword(context_, &answer, kAreaFirewall, kRememberUnlock, kSayWhenWrong);
  return answer == kAllowed;
}

void ZmBehav_FwSwitch::ShowAndSetMode(HELEMENT element, Mode mode) {
  const bool isPrivate = mode == Mode::Private;
  SetAttribute(FindInDocument(element, u"mode_nest"), "mode", isPrivate ? u"private" : u"public");
  // The table's status runs opposite to the private mode: private gives off, public gives on.
  SetAttribute(FindInDocument(element, u"mode_table"), "status", isPrivate ? u"off" : u"on");
  if (Element friends = FindInDocument(element, u"friends"); friends.is_valid()) {
    friends.set_style_attribute("visibility", isPrivate ? u"visible" : u"hidden");
  }
  ZmHtm_Command command(isPrivate ? u"app:set_fw_mode:private" : u"app:set_fw_mode:public");
  command.ExecuteEx(nullptr);
}
