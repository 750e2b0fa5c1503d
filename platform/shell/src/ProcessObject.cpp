/*
 * Keeps the end state of one child: Terminate notes the wanted code and kills, and the object
 * becomes signalled later, when Ended is called.
 */
#include "ProcessObject.h"

#include <signal.h>

#include "win32/Thread.h"

namespace shell {

std::shared_ptr<ProcessObject> ProcessObject::Finished(DWORD exitCode) {
  auto process = std::make_shared<ProcessObject>(0, std::u16string());
  process->Ended(exitCode);
  return process;
}

ProcessObject::ProcessObject(pid_t pid, std::u16string imagePath) : pid_(pid), imagePath_(std::move(imagePath)) {}

DWORD ProcessObject::ExitCode() const { return ended_ ? exitCode_.load() : STILL_ACTIVE; }

void ProcessObject::Ended(DWORD exitCode) {
  ChangeState([&] {
    // After Terminate(5), a later Ended(9) leaves the code at 5.
    if (!terminateRequested_) {
      exitCode_ = exitCode;
    }
    ended_ = true;
  });
}

bool ProcessObject::IsSignaled() const { return ended_; }

BOOL ProcessObject::Terminate(UINT exitCode) {
  bool alreadyEnded = false;
  ChangeState([&] {
    alreadyEnded = ended_;
    if (!ended_ && !terminateRequested_) {
      terminateRequested_ = true;
      exitCode_ = exitCode;
    }
  });
  // Finished() objects have pid 0, and kill with 0 would hit this process's whole group.
  if (alreadyEnded || pid_ <= 0) {
    return FALSE;
  }
  return ::kill(pid_, SIGKILL) == 0 ? TRUE : FALSE;
}

}  // namespace shell
