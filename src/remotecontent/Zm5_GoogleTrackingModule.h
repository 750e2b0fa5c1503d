#pragma once

// The web-analytics usage logger of the program: it takes every UI event and the clicks of its tracked
// commands, never a page text, and sends them for the analytics account of the setting "GAAccountID" with a
// page prefix that names the edition. The tracked commands are the built-in ones and those of the setting
// "TrackingCommands"; the collection host is the setting "GACollectionHost". All are read when it is made,
// but the account and the edition at each hit.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "remotecontent/tracking/GoogleAnalyticsLogger.h"

class Zm5_GoogleTrackingModule final : public GoogleAnalyticsLogger {
 public:
  // `editionType` answers the installed edition whenever a hit is built, from the worker thread.
  explicit Zm5_GoogleTrackingModule(std::function<int32_t()> editionType);
  ~Zm5_GoogleTrackingModule() override;

  bool Accepts(const kdw::ui::logs::LogEntry& entry) const override;
  void GetPagePrefix(std::u16string& hit) override;
  std::u16string GetAccountId() override;

 private:
  const std::function<int32_t()> editionType_;
  // Compared exactly, letter case included.
  std::set<std::u16string> trackedCommands_;
};
