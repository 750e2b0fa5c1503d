#pragma once

// The web-analytics usage logger: it takes every UI event and the commands of its tracked set, never a page
// view. The set is the built-in command names and those of the setting "TrackingCommands" of "Common", read
// once here. Sending the hits is the analytics client's; this program has none yet, so an accepted entry
// goes no further.

#include <cstdint>
#include <set>
#include <string>

#include "remotecontent/services/Logger.h"

class Zm5_GoogleTrackingModule final : public kdw::ui::logs::Logger {
 public:
  Zm5_GoogleTrackingModule();

  bool Accepts(const kdw::ui::logs::LogEntry& entry) const override;
  void Log(int32_t kind, const char16_t* text) override;

 private:
  // Compared exactly, letter case included.
  std::set<std::u16string> trackedCommands_;
};
