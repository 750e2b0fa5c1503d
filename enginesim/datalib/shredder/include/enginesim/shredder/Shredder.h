#pragma once

// The engine's one shredding job at a time, run on a thread of its own: files and folders, a drive's free space
// or a whole drive's content. The job overwrites each file in place once per pass, flushing every pass, then
// truncates it, gives it a random name in its folder and removes it; folders go after their content, links
// are removed themselves. It stops between two writes when cancelled, leaving the file it was writing
// truncated.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "crt/WinTypes.h"
#include "enginesim/shredder/FreeSpaceFill.h"
#include "enginesim/shredder/ShredTargets.h"
#include "enginesim/shredder/ShredderReports.h"

namespace enginesim::shredder {

struct ShredJob {
  std::vector<ShredTarget> targets;
  // Folder targets are emptied but stay (a whole drive).
  bool keepTargetFolders = false;
  std::optional<FreeSpaceFill> fill;
  DWORD algorithm = 2;
  DWORD passes = 1;
};

// One write of a job, seen on its thread after it was made.
struct WriteEvent {
  const std::u16string& windowsPath;
  int pass;
  uint64_t offset;
  size_t bytes;
  std::stop_token stop;
};
using WriteObserver = std::function<void(const WriteEvent&)>;

class Shredder {
 public:
  explicit Shredder(ShredderReports& reports, WriteObserver observer = {});
  // Cancels a running job.
  ~Shredder();
  Shredder(const Shredder&) = delete;
  Shredder& operator=(const Shredder&) = delete;

  // ERROR_BUSY, starting nothing, while a job runs.
  DWORD Start(ShredJob job);
  bool Running() const { return running_; }
  // Stops the running job between two writes and returns once it has ended and reported; nothing without one.
  void Cancel();

 private:
  ShredderReports& reports_;
  WriteObserver observer_;
  std::mutex mutex_;
  std::atomic<bool> running_ = false;
  std::jthread thread_;
};

}  // namespace enginesim::shredder
