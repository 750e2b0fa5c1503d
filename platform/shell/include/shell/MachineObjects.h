#pragma once

// Objects shared by the processes of one machine prefix, plugged into the window and kernel-object
// functions for the lifetime of this object (one per process, made at start-up):
// - named events: CreateEventW/OpenEventW with a name reach the same event in every process; the name
//   is taken while the process that created it first lives (ERROR_ALREADY_EXISTS for the others) and
//   free again once it ends, even by a crash. SetEvent in any process wakes waiters in all of them.
//   ResetEvent and PulseEvent act only on the local handle's mailbox and are not passed on. Names compare
//   without regard to case, and "Local\X" is "X" (there is one session).
// - named mutexes stay within this process.
// - windows: FindWindowW finds a window of another process whose class that process published;
//   SendMessageW with integer arguments or WM_COPYDATA (payload copied) reaches it and answers its result.
// Peers are other processes of the same user only.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "crt/WinTypes.h"
#include "win32/CrossProcessHooks.h"
#include "win32/KernelObject.h"

namespace shell {

class NamedEventHub;
class RemoteWindowProxies;
class WindowPublisher;

class MachineObjects final : public win32::NamedObjectProvider, public win32::RemoteWindowProvider {
 public:
  MachineObjects();
  ~MachineObjects() override;
  MachineObjects(const MachineObjects&) = delete;
  MachineObjects& operator=(const MachineObjects&) = delete;

  // The process's object while one lives; null otherwise.
  static MachineObjects* Current();

  // Lets other processes find this process's windows of the class. False when another live process of
  // the prefix publishes it already.
  bool PublishWindowClass(const std::u16string& className);

  HANDLE CreateEvent(const std::u16string& name, bool manualReset, bool initialState, bool& alreadyExisted) override;
  HANDLE OpenEvent(const std::u16string& name) override;
  HANDLE CreateMutex(const std::u16string& name, bool initialOwner, bool& alreadyExisted) override;
  HANDLE OpenMutex(const std::u16string& name) override;

  HWND FindWindow(const char16_t* className, const char16_t* windowName) override;
  bool IsRemoteWindow(HWND window) override;
  LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::shared_ptr<NamedEventHub> events_;
  std::unique_ptr<WindowPublisher> publisher_;
  std::unique_ptr<RemoteWindowProxies> proxies_;
  std::mutex mutexesLock_;
  std::map<std::u16string, std::weak_ptr<win32::KernelObject>> mutexes_;
};

}  // namespace shell
