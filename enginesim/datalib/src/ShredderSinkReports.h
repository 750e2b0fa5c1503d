#pragma once

// The shredder's reports as the engine gives them: progress through the program's registered sink
// (IZemroNotification::OnShredderProgress kinds 1, 3 and 7) and the job's lines into the journal.

#include "enginesim/shredder/ShredderReports.h"

namespace enginesim {

class SimulatedEngine;

class ShredderSinkReports final : public shredder::ShredderReports {
 public:
  static constexpr int32_t kItemKind = 1;
  static constexpr int32_t kPercentKind = 3;
  static constexpr int32_t kEndKind = 7;

  explicit ShredderSinkReports(SimulatedEngine& engine) : engine_(engine) {}

  void OnItem(const std::u16string& windowsPath, int32_t action) override;
  void OnPercent(int32_t percent) override;
  void OnJournalLine(std::string line) override;
  void OnEnd(bool succeeded) override;

 private:
  void Notify(int32_t kind, int32_t value, const char16_t* path);

  SimulatedEngine& engine_;
};

}  // namespace enginesim
