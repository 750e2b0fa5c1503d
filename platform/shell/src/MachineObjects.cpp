/*
 * Connects the win32 layer's named objects and window calls to other processes by installing
 * itself as their provider for as long as it lives. Events go to the NamedEventHub, sections to
 * prefix shared memory, and windows to the publisher and the proxies, while named mutexes live in
 * a table of this process alone. Names of events, mutexes and sections pass through SessionName
 * first, so creating and opening agree on what a name is.
 */
#include "shell/MachineObjects.h"

#include <atomic>

#include "NamedEventHub.h"
#include "PrefixSharedMemory.h"
#include "RemoteWindowProxies.h"
#include "WindowPublisher.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "machine/NameFold.h"
#include "win32/FileMapping.h"
#include "win32/Mutex.h"

namespace shell {
namespace {

std::atomic<MachineObjects*> g_current = nullptr;

// One session here, so "Local\X" and "X" are the same object, as inside a session at home.
std::u16string SessionName(const std::u16string& name) {
  constexpr std::u16string_view kLocal = u"Local\\";
  // Only the prefix is dropped: "Local\Ready" becomes "Ready", while a bare "Local\" has nothing
  // after it and stays whole.
  if (name.size() > kLocal.size() && machine::NamesEqual(std::u16string_view(name).substr(0, kLocal.size()), kLocal)) {
    return name.substr(kLocal.size());
  }
  return name;
}

// Named sections of shared memory are one section for every process of the prefix; a name lives while some
// process holds its section.
class PrefixSections final : public win32::SharedMemoryProvider {
 public:
  HANDLE CreateSection(const std::u16string& name, uint64_t size, bool& alreadyExisted) override {
    return CreatePrefixSharedMemory(SessionName(name), size, alreadyExisted);
  }
  HANDLE OpenSection(const std::u16string& name) override { return OpenPrefixSharedMemory(SessionName(name)); }
};

PrefixSections g_sections;

}  // namespace

MachineObjects::MachineObjects()
    : events_(std::make_shared<NamedEventHub>()),
      publisher_(std::make_unique<WindowPublisher>()),
      proxies_(std::make_unique<RemoteWindowProxies>()) {
  // The hub's thread starts before the providers are set, since a call may create an event as soon
  // as they are.
  events_->Start();
  win32::SetNamedObjectProvider(this);
  win32::SetRemoteWindowProvider(this);
  win32::SetSharedMemoryProvider(&g_sections);
  g_current.store(this);
}

MachineObjects::~MachineObjects() {
  // The providers are withdrawn before the hub stops, so that new calls are no longer sent here
  // while it shuts down.
  g_current.store(nullptr);
  win32::SetSharedMemoryProvider(nullptr);
  win32::SetRemoteWindowProvider(nullptr);
  win32::SetNamedObjectProvider(nullptr);
  events_->Stop();
}

MachineObjects* MachineObjects::Current() { return g_current.load(); }

bool MachineObjects::PublishWindowClass(const std::u16string& className) { return publisher_->Publish(className); }

HANDLE MachineObjects::CreateEvent(const std::u16string& name, bool manualReset, bool initialState,
                                   bool& alreadyExisted) {
  return events_->Create(SessionName(name), manualReset, initialState, alreadyExisted);
}

HANDLE MachineObjects::OpenEvent(const std::u16string& name) { return events_->Open(SessionName(name)); }

HANDLE MachineObjects::CreateMutex(const std::u16string& name, bool initialOwner, bool& alreadyExisted) {
  std::lock_guard lock(mutexesLock_);
  // The table holds weak pointers, so it does not keep a mutex alive. Once the last holder is gone
  // the slot locks to null and is filled again as if the name were new.
  auto& slot = mutexes_[machine::FoldName(SessionName(name))];
  std::shared_ptr<win32::KernelObject> mutex = slot.lock();
  alreadyExisted = mutex != nullptr;
  // An existing mutex ignores initialOwner; alreadyExisted tells the caller so.
  if (!mutex) {
    mutex = std::make_shared<win32::Mutex>(initialOwner);
    slot = mutex;
  }
  return win32::InsertHandle(std::move(mutex));
}

HANDLE MachineObjects::OpenMutex(const std::u16string& name) {
  std::lock_guard lock(mutexesLock_);
  auto found = mutexes_.find(machine::FoldName(SessionName(name)));
  std::shared_ptr<win32::KernelObject> mutex = found == mutexes_.end() ? nullptr : found->second.lock();
  if (!mutex) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return win32::InsertHandle(std::move(mutex));
}

HWND MachineObjects::FindWindow(const char16_t* className, const char16_t* windowName) {
  // A value below 0x10000 is a class atom, not a pointer to text, and must not be read as one.
  if (className == nullptr || (reinterpret_cast<uintptr_t>(className) >> 16) == 0) {
    return nullptr;
  }
  const std::u16string name(className, crt::WideLength(className));
  // A class published by this process is not sought among the proxies for windows of others.
  if (publisher_->Publishes(name)) {
    return nullptr;
  }
  return proxies_->Find(name, windowName);
}

bool MachineObjects::IsRemoteWindow(HWND window) { return proxies_->IsProxy(window); }

LRESULT MachineObjects::SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proxies_->Send(window, message, wParam, lParam);
}

BOOL MachineObjects::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proxies_->Post(window, message, wParam, lParam);
}

}  // namespace shell
