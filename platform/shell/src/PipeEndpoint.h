#pragma once

// The listening socket behind one pipe name, shared by the instances this process created for it. The
// socket file is removed when the last instance closes; one left by a process that ended is replaced.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "machine/UniqueFd.h"

namespace shell {

// The one-byte message an instance sends a client once it has taken and identified it. Clients send nothing
// before it, so whatever a client sends was sent by the program the instance saw: one that sends earlier and
// then changes its program is dropped unread.
inline constexpr char kAdmission = '\x06';

// Where the socket of "\\.\pipe\<name>" lives; empty for a name outside "\\.\pipe\" or one too long.
std::filesystem::path PipeSocketPath(std::u16string_view pipeName);

class PipeEndpoint {
 public:
  PipeEndpoint(std::filesystem::path socketPath, machine::UniqueFd listener, DWORD maxInstances);
  ~PipeEndpoint();
  PipeEndpoint(const PipeEndpoint&) = delete;
  PipeEndpoint& operator=(const PipeEndpoint&) = delete;

  // Finds this process's endpoint of the socket or makes one; null with the last error set.
  static std::shared_ptr<PipeEndpoint> Join(const std::filesystem::path& socketPath, bool firstInstance,
                                            DWORD maxInstances);

  // Blocks until a client connects, or until `cancel` becomes readable (invalid then, errno ECANCELED).
  machine::UniqueFd Accept(int cancel);
  void ReleaseInstance();

 private:
  bool TakeInstance();

  std::filesystem::path socketPath_;
  machine::UniqueFd listener_;
  std::mutex mutex_;
  DWORD maxInstances_;
  DWORD instances_ = 0;
};

}  // namespace shell
