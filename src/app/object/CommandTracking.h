#pragma once

// Hands the commands the pages run to the application's tracking loggers. Off until start-up turns it on for
// the editions that track usage; off again when it goes.

#include "htmlui/commands/CommandTracking.h"
#include "htmlui/resources/UIApp.h"

class CommandTracking final : public htmlui::UiTrackingSink {
 public:
  explicit CommandTracking(UIApp& app) : app_(app) {}
  ~CommandTracking() override;
  CommandTracking(const CommandTracking&) = delete;
  CommandTracking& operator=(const CommandTracking&) = delete;

  void TurnOn();
  bool IsOn() const;
  void TrackEvent(const htmlui::UiTrackingEvent& event) override;

 private:
  UIApp& app_;
};
