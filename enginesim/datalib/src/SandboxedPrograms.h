#pragma once

// The programs the simulated sandbox started: real child processes of the machine prefix, listed while they
// live. The sandbox ends only these (and the processes its store lists); closing it closes their handles and
// leaves them running, as the engine's own sandbox outlives the user interface.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

namespace enginesim {

class SandboxedPrograms {
 public:
  SandboxedPrograms() = default;
  ~SandboxedPrograms();
  SandboxedPrograms(const SandboxedPrograms&) = delete;
  SandboxedPrograms& operator=(const SandboxedPrograms&) = delete;

  // Starts the program of the prefix; its process id, or 0 with the error in `error`.
  uint32_t Start(const std::u16string& path, DWORD& error);
  // The started programs still running, in the order they were started.
  std::vector<sandbox::ProcessEntry> Running();
  // False when no running program has the id.
  bool End(uint32_t processId);
  void EndAll();

 private:
  struct Program {
    HANDLE process = nullptr;
    uint32_t processId = 0;
    std::u16string path;
  };

  // Forgets the programs that ended; with the lock held.
  void DropEnded();

  std::mutex mutex_;
  std::vector<Program> programs_;
};

}  // namespace enginesim
