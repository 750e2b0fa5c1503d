#pragma once

// The simulated engine service's RPC daemon serving a machine prefix for as long as this object lives, as the
// suite's service runs before its user interface starts. Its CPU is read while it runs, so a start can count
// what the service did for it.

#include <string>

#include <sys/types.h>

#include "machine/UniqueFd.h"

class EngineService {
 public:
  // Started once it says "ready"; `Ready` is false when it did not.
  EngineService(const std::string& daemon, const std::string& prefix);
  ~EngineService();
  EngineService(const EngineService&) = delete;
  EngineService& operator=(const EngineService&) = delete;

  bool Ready() const { return ready_; }
  // Seconds of CPU the daemon has used so far.
  double CpuSeconds() const;

 private:
  pid_t pid_ = -1;
  // Its standard input: the daemon ends when this closes.
  machine::UniqueFd input_;
  bool ready_ = false;
};
