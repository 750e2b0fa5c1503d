#pragma once

// What a program run's machine prefix gives the engine service (devtools/mkprefix --software-health): the
// engine's journal file, which then gets the service's lines too; the software-health products of
// "software-health.info" (SoftwareHealthModel::AddProducts); and the timeline of "software-health-scenario.txt",
// one "<milliseconds> <control line>" a line, each control line run that long after the service started and
// journaled with its answer. All three lie in the engine's store folder; each is optional.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace enginesim {

class ControlCommands;
class RpcServices;

class PrefixScenario {
 public:
  // Throws std::runtime_error when a file present does not read as its form.
  PrefixScenario(RpcServices& services, ControlCommands& commands);
  // Stops the timeline where it is.
  ~PrefixScenario();
  PrefixScenario(const PrefixScenario&) = delete;
  PrefixScenario& operator=(const PrefixScenario&) = delete;

 private:
  void RunTimeline();

  RpcServices& services_;
  ControlCommands& commands_;
  std::vector<std::pair<uint64_t, std::string>> timeline_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace enginesim
