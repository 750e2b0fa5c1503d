#pragma once

// What a shredding job tells on its thread: the item it works on with the string id of the action, the job's
// percentage by bytes, its journal lines, and its end.

#include <cstdint>
#include <string>

namespace enginesim::shredder {

// The string ids of the actions the page shows beside the item.
inline constexpr int32_t kOverwritingAction = 61900;
inline constexpr int32_t kRemovingAction = 61901;

class ShredderReports {
 public:
  virtual void OnItem(const std::u16string& windowsPath, int32_t action) = 0;
  virtual void OnPercent(int32_t percent) = 0;
  virtual void OnJournalLine(std::string line) = 0;
  // After the last write of the job: true when every item was shredded and nobody cancelled.
  virtual void OnEnd(bool succeeded) = 0;

 protected:
  ~ShredderReports() = default;
};

}  // namespace enginesim::shredder
