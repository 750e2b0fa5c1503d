/*
 * Opens processes by id and tells the image path behind a process handle. OpenProcess tries the
 * running children first, then this process itself and the simulated ones. A child yields its
 * shared ProcessObject, the others a small ProcessReference made for that call.
 * GetModuleFileNameExW accepts both kinds and the current-process pseudo handle.
 */
#include "shell/ProcessQueries.h"

#include <algorithm>
#include <memory>
#include <string>

#include <unistd.h>

#include "ChildReaper.h"
#include "ProcessObject.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "modules/Modules.h"
#include "shell/Toolhelp.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"

namespace {

// A process this one did not start: only its id and image path are known here.
class ProcessReference : public win32::KernelObject {
 public:
  // It is neither Waitable nor Terminable, so such a handle gives a path but no exit code and no
  // way to end the process.
  ProcessReference(DWORD processId, std::u16string imagePath)
      : processId_(processId), imagePath_(std::move(imagePath)) {}

  DWORD ProcessId() const { return processId_; }
  const std::u16string& ImagePath() const { return imagePath_; }

 private:
  DWORD processId_;
  std::u16string imagePath_;
};

// Returns the reaper's own object, so a handle opened by id shares its exit code and signalled
// state with the one from the launch.
std::shared_ptr<shell::ProcessObject> RunningChild(DWORD processId) {
  for (auto& child : shell::ChildReaper::Instance().Running()) {
    if (static_cast<DWORD>(child->Pid()) == processId) {
      return child;
    }
  }
  return nullptr;
}

// A simulated process declared without an image path answers with its exe file name instead.
std::shared_ptr<ProcessReference> KnownProcess(DWORD processId) {
  if (processId == static_cast<DWORD>(::getpid())) {
    return std::make_shared<ProcessReference>(processId, modules::ProgramPath());
  }
  for (const auto& declared : shell::SimulatedProcesses()) {
    if (declared.processId == processId) {
      return std::make_shared<ProcessReference>(processId,
                                                declared.imagePath.empty() ? declared.exeFile : declared.imagePath);
    }
  }
  return nullptr;
}

// The image path behind a process handle, GetCurrentProcess() included; false for any other handle.
bool ImagePathOf(HANDLE process, std::u16string& path) {
  // The pseudo handle is compared before the table lookups because it is a constant, not an
  // inserted handle.
  if (process == GetCurrentProcess()) {
    path = modules::ProgramPath();
    return true;
  }
  if (auto child = win32::FindHandleAs<shell::ProcessObject>(process)) {
    path = child->ImagePath();
    return true;
  }
  if (auto reference = win32::FindHandleAs<ProcessReference>(process)) {
    path = reference->ImagePath();
    return true;
  }
  return false;
}

}  // namespace

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  if (auto child = RunningChild(processId)) {
    return win32::InsertHandle(std::move(child));
  }
  if (auto known = KnownProcess(processId)) {
    return win32::InsertHandle(std::move(known));
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

DWORD GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR fileName, DWORD size) {
  std::u16string path;
  if (!ImagePathOf(process, path)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Just the main module, asked for as null, is known. Refusing size 0 here also keeps `size - 1`
  // below from wrapping around.
  if (module != nullptr || !fileName || size == 0) {
    SetLastError(module != nullptr ? ERROR_MOD_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // One place is kept for the terminator: a path of 10 characters and a size of 8 give 7
  // characters, the return value 7 and ERROR_INSUFFICIENT_BUFFER.
  const size_t copied = std::min<size_t>(path.size(), size - 1);
  std::copy_n(path.begin(), copied, fileName);
  fileName[copied] = u'\0';
  if (copied < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
  }
  return static_cast<DWORD>(copied);
}
