#pragma once

// The simulated engine's journal of calls, which a run keeps in the machine prefix when it asks for it
// (devtools/mkprefix --keep-journal): read a piece at a time, so each command is shown the calls it made.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace uidriver {

class EngineJournal {
 public:
  // The journal of the machine prefix the process runs in.
  EngineJournal();

  // False when the run keeps no journal: then no call can be shown.
  bool IsKept() const { return !file_.empty(); }
  const std::filesystem::path& File() const { return file_; }
  // Leaves the calls journaled so far unread.
  void SkipToEnd();
  // The whole lines journaled since the last look; a line still being written waits for the next.
  std::vector<std::string> NewLines();

 private:
  std::filesystem::path file_;
  std::uintmax_t readUpTo_ = 0;
};

}  // namespace uidriver
