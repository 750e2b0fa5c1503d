/*
 * Keeps named desktops as kernel objects and records which thread is attached to which. Creating
 * and opening share one path, which finds a living desktop by its case-folded name or makes one.
 * Handles and thread attachments own the objects, while the name table only refers to them weakly.
 * An attachment also blocks CloseDesktop on its handle until the thread ends or attaches
 * elsewhere. The input desktop is kept as a name alone, and one mutex guards all of this state.
 */
#include "win32/UserDesktops.h"

#include <map>
#include <memory>
#include <mutex>

#include "SharedState.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Win32Errors.h"

namespace {

constexpr const char16_t* kDefaultDesktop = u"Default";

// One desktop; it exists while a handle holds it.
class DesktopObject final : public win32::KernelObject {
 public:
  explicit DesktopObject(std::u16string name) : name_(std::move(name)) {}
  const std::u16string& Name() const { return name_; }

 private:
  std::u16string name_;
};

struct ThreadAttachment {
  HDESK handle = nullptr;
  std::shared_ptr<DesktopObject> desktop;
};

struct DesktopState {
  std::mutex lock;
  // An entry may outlive its desktop; it then locks to null and is refilled by the next successful
  // Open of that name.
  std::map<std::u16string, std::weak_ptr<DesktopObject>> byFoldedName;
  std::u16string input = kDefaultDesktop;
  std::map<DWORD, ThreadAttachment> threads;
};

DesktopState& Desktops() {
  static DesktopState state;
  return state;
}

std::u16string Folded(std::u16string_view name) { return crt::AsciiToLower(name); }

bool IsDefault(std::u16string_view name) { return crt::EqualsIgnoreAsciiCase(name, kDefaultDesktop); }

HDESK Open(std::u16string_view name, bool create) {
  if (name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DesktopState& state = Desktops();
  std::lock_guard guard(state.lock);
  // A name never seen gets an empty entry here, which locks to null just as an expired one does.
  auto& entry = state.byFoldedName[Folded(name)];
  std::shared_ptr<DesktopObject> desktop = entry.lock();
  if (desktop == nullptr) {
    // The default desktop is made on demand even when only opening, so it needs no earlier
    // CreateDesktopW.
    if (!create && !IsDefault(name)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    // "Default" keeps its own spelling, however it is asked for.
    desktop = std::make_shared<DesktopObject>(IsDefault(name) ? std::u16string(kDefaultDesktop) : std::u16string(name));
    entry = desktop;
  }
  return win32::InsertHandle(desktop);
}

// Lets go of the thread's desktop when a thread not made by CreateThread ends.
struct AttachmentRelease {
  DWORD threadId = 0;
  // Runs at thread exit. An id of 0 means this thread never attached, and erasing an attachment
  // that is already gone does nothing.
  ~AttachmentRelease() {
    if (threadId != 0) {
      win32::detail::ForgetThreadDesktop(threadId);
    }
  }
};

thread_local AttachmentRelease t_attachment;

}  // namespace

HDESK CreateDesktopW(LPCWSTR name, LPCWSTR, void*, DWORD, DWORD, LPSECURITY_ATTRIBUTES) {
  return Open(name != nullptr ? std::u16string_view(name) : std::u16string_view(), true);
}

HDESK OpenDesktopW(LPCWSTR name, DWORD, BOOL, DWORD) {
  return Open(name != nullptr ? std::u16string_view(name) : std::u16string_view(), false);
}

// The name is copied out and the lock released before Open takes it again, as std::mutex is not
// recursive. Once the desktop switched to has gone, this fails with ERROR_FILE_NOT_FOUND, unless
// it was the default one.
HDESK OpenInputDesktop(DWORD, BOOL, DWORD) { return Open(win32::InputDesktopName(), false); }

BOOL SwitchDesktop(HDESK desktop) {
  const auto object = win32::FindHandleAs<DesktopObject>(desktop);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard guard(Desktops().lock);
  Desktops().input = object->Name();
  return TRUE;
}

BOOL CloseDesktop(HDESK desktop) {
  if (win32::FindHandleAs<DesktopObject>(desktop) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard guard(Desktops().lock);
    // Compares handle values, not desktops, so a second handle to a desktop in use can still be
    // closed.
    for (const auto& [thread, attachment] : Desktops().threads) {
      if (attachment.handle == desktop) {
        SetLastError(ERROR_BUSY);
        return FALSE;
      }
    }
  }
  return CloseHandle(desktop);
}

BOOL SetThreadDesktop(HDESK desktop) {
  auto object = win32::FindHandleAs<DesktopObject>(desktop);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const DWORD thread = GetCurrentThreadId();
  std::lock_guard guard(Desktops().lock);
  // Replaces an earlier attachment, which frees the former handle for closing. The stored pointer
  // keeps the desktop alive for ThreadDesktopName.
  Desktops().threads[thread] = ThreadAttachment{desktop, std::move(object)};
  // Arms the thread-exit cleanup; without it the entry would stay and keep the handle busy.
  t_attachment.threadId = thread;
  return TRUE;
}

namespace win32 {
namespace detail {

void ForgetThreadDesktop(DWORD threadId) {
  std::lock_guard guard(Desktops().lock);
  Desktops().threads.erase(threadId);
}

}  // namespace detail

// A thread that never attached counts as being on the default desktop.
std::u16string ThreadDesktopName() {
  std::lock_guard guard(Desktops().lock);
  const auto found = Desktops().threads.find(GetCurrentThreadId());
  return found != Desktops().threads.end() ? found->second.desktop->Name() : std::u16string(kDefaultDesktop);
}

bool SameDesktop(std::u16string_view one, std::u16string_view other) { return crt::EqualsIgnoreAsciiCase(one, other); }

// Null for a thread without an attachment; the handle is the one given to SetThreadDesktop, not a
// new one to close.
HDESK AttachedThreadDesktop(DWORD threadId) {
  std::lock_guard guard(Desktops().lock);
  const auto found = Desktops().threads.find(threadId);
  return found != Desktops().threads.end() ? found->second.handle : nullptr;
}

std::u16string InputDesktopName() {
  std::lock_guard guard(Desktops().lock);
  return Desktops().input;
}

// Leaves `name` untouched when the handle is not a desktop.
bool DesktopHandleName(HANDLE handle, std::u16string& name) {
  const auto object = FindHandleAs<DesktopObject>(handle);
  if (object == nullptr) {
    return false;
  }
  name = object->Name();
  return true;
}

void ResetInputDesktop() {
  std::lock_guard guard(Desktops().lock);
  Desktops().input = kDefaultDesktop;
}

}  // namespace win32
