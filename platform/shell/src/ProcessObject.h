#pragma once

// A child process behind a process handle: signalled once the child has ended, with its exit code.

#include <atomic>
#include <memory>
#include <string>

#include <sys/types.h>

#include "crt/WinTypes.h"
#include "win32/KernelObject.h"
#include "win32/Recorders.h"

namespace shell {

class ProcessObject : public win32::Waitable, public win32::Terminable {
 public:
  // A process that never ran and counts as ended with `exitCode`.
  static std::shared_ptr<ProcessObject> Finished(DWORD exitCode);
  ProcessObject(pid_t pid, std::u16string imagePath);

  pid_t Pid() const { return pid_; }
  const std::u16string& ImagePath() const { return imagePath_; }
  // STILL_ACTIVE while it runs.
  DWORD ExitCode() const;
  // Called by the reaper with the code of the child's end; a code asked for by Terminate wins.
  void Ended(DWORD exitCode);

  bool IsSignaled() const override;
  BOOL Terminate(UINT exitCode) override;

 private:
  pid_t pid_;
  std::u16string imagePath_;
  std::atomic<bool> ended_ = false;
  bool terminateRequested_ = false;
  std::atomic<DWORD> exitCode_ = 0;
};

}  // namespace shell
