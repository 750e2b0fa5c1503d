#pragma once

// The simulated engine service as a process of its own, started on a machine prefix and scripted
// through its control lines.

#include <string>

#include <sys/types.h>

#include "machine/UniqueFd.h"

namespace zsp::rpc::testing {

class SimulatorProcess {
 public:
  // Returns once the service listens.
  explicit SimulatorProcess(const std::string& prefix);
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // Runs one control line and answers the service's answer ("ok" or "error: ...").
  std::string command(const std::string& line);
  // Ends the service at once, as a crash would: sockets are left behind, pending calls cut off. The
  // service also ends when the test process goes, with the end of its control input.
  void kill();

 private:
  std::string readLine();

  pid_t pid_ = 0;
  machine::UniqueFd control_;
  machine::UniqueFd answers_;
};

}  // namespace zsp::rpc::testing
