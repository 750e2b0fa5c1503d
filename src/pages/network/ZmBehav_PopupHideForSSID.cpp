/*
 * Keeps a list of network names in step with a check box, acting on a press while the event is
 * still on its way down to the pressed element.
 */
#include "pages/network/ZmBehav_PopupHideForSSID.h"

#include <string>

#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "notify/core/TunnelixSsidFilter.h"

namespace {

using Element = htmlayout::dom::element;

// SINKING picks the pass before the box handles the press; acting after the box has changed would
// find the new state and swap adding and removing.
bool IsPressOnTheCheckBox(const BEHAVIOR_EVENT_PARAMS& event) {
  return event.cmd == (BUTTON_PRESS | SINKING) && event.heTarget != nullptr &&
         Element(event.heTarget).test(".disable_for_ssid");
}

std::u16string NetworkNameIn(const Element& toaster) {
  const Element name = toaster.find_first(".ssid");
  return name.is_valid() ? name.text() : std::u16string();
}

}  // namespace

ZmBehav_PopupHideForSSID::ZmBehav_PopupHideForSSID(ZmAppContext& context)
    : ZmBehav("ZmBehav_PopupHideForSSID", HANDLE_BEHAVIOR_EVENT), context_(context) {}

BOOL ZmBehav_PopupHideForSSID::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (!IsPressOnTheCheckBox(event)) {
    return ZmBehav::handle_event(element, event);
  }
  ToggleExclusion(element);
  return TRUE;
}

void ZmBehav_PopupHideForSSID::ToggleExclusion(HELEMENT element) {
  IZemroCore* core = context_.Core();
  const Element box(element);
  const std::u16string name = NetworkNameIn(box);
  // Without a core or a network name there is nothing to store, yet the press still counts as
  // handled.
  if (core == nullptr || name.empty()) {
    return;
  }
  if (box.get_state(STATE_CHECKED)) {
    RemoveSsidFromTunnelixToasterExclusions(*core, name);
  } else {
    AddSsidToTunnelixToasterExclusions(*core, name);
  }
}
