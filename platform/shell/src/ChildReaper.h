#pragma once

// One thread that collects the children this process started, whoever holds their handles, and tells
// each process object when its child has ended.

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "ProcessObject.h"
#include "machine/UniqueFd.h"

namespace shell {

class ChildReaper {
 public:
  static ChildReaper& Instance();
  ~ChildReaper();

  void Watch(std::shared_ptr<ProcessObject> process);
  // The children still running, known here from their start on (before their program has even loaded).
  std::vector<std::shared_ptr<ProcessObject>> Running();

 private:
  ChildReaper();
  void Run();
  void CollectEnded(int pidFd);

  std::mutex mutex_;
  std::map<int, std::pair<machine::UniqueFd, std::shared_ptr<ProcessObject>>> watched_;
  machine::UniqueFd wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace shell
