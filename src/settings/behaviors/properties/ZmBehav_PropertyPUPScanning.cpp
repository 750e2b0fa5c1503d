/*
 * Keeps a check box and the engine's detection switch in step. Attaching copies the switch to the
 * box; a state change or a store command copies the box back through storeState. Without a core
 * the box shows unchecked and nothing is stored.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyPUPScanning.h"

#include "app/base/conditions/PupDetection.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"

void ZmBehav_PropertyPUPScanning::attached(HELEMENT he) {
  element_ = he;
  IZemroCore* core = application_.Core();
  htmlayout::dom::element box(he);
  if (core != nullptr && GetPupDetectionState(*core)) {
    box.set_state(STATE_CHECKED);
  } else {
    box.set_state(0, STATE_CHECKED);
  }
}

BOOL ZmBehav_PropertyPUPScanning::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == BUTTON_STATE_CHANGED) {
    storeState();
  }
  return ZmBehav::handle_event(element, event);
}

bool ZmBehav_PropertyPUPScanning::OnHtmCommand(ZmHtm_Command& command) {
  // The count is tested first, so the third token exists when it is compared.
  if (command.Tokens().size() <= 2 || command.Tokens()[2] != u"store_value") {
    return false;
  }
  storeState();
  return true;
}

void ZmBehav_PropertyPUPScanning::storeState() {
  IZemroCore* core = application_.Core();
  // element_ is null until attached has run, and storing does nothing before that.
  if (core != nullptr && element_ != nullptr) {
    SetPupDetectionState(*core, htmlayout::dom::element(element_).get_state(STATE_CHECKED));
  }
}
