/*
 * The registered sink is itself the on state, so there is no flag to keep in step; the destructor
 * clears it only while it is still this object, and another sink put in its place stays.
 */
#include "app/object/CommandTracking.h"

CommandTracking::~CommandTracking() {
  if (IsOn()) {
    htmlui::SetUiTrackingSink(nullptr);
  }
}

void CommandTracking::TurnOn() { htmlui::SetUiTrackingSink(this); }

bool CommandTracking::IsOn() const { return htmlui::CurrentUiTrackingSink() == this; }

void CommandTracking::TrackEvent(const htmlui::UiTrackingEvent& event) {
  app_.TrackEvent(event.kind, event.category.c_str(), event.action.c_str(), event.label.c_str());
}
