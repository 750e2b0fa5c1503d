#pragma once

// One thread that collects the children this process started, whoever holds their handles, and tells
// each process object when its child has ended.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/types.h>

#include "PollingThread.h"
#include "ProcessObject.h"
#include "machine/UniqueFd.h"

namespace shell {

class ChildReaper {
 public:
  static ChildReaper& Instance();

  void Watch(std::shared_ptr<ProcessObject> process);
  // The children still running, known here from their start on (before their program has even loaded).
  std::vector<std::shared_ptr<ProcessObject>> Running();

 private:
  ChildReaper();
  std::vector<int> WatchedFds();
  void CollectEnded(int pidFd);

  std::mutex mutex_;
  std::map<int, std::pair<machine::UniqueFd, std::shared_ptr<ProcessObject>>> watched_;
  PollingThread thread_;
};

}  // namespace shell
