#include "win32/UserDesktops.h"

#include <map>
#include <memory>
#include <mutex>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/KernelObject.h"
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

struct DesktopState {
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<DesktopObject>> byFoldedName;
  std::u16string input = kDefaultDesktop;
};

DesktopState& State() {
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
  DesktopState& state = State();
  std::lock_guard guard(state.lock);
  auto& entry = state.byFoldedName[Folded(name)];
  std::shared_ptr<DesktopObject> desktop = entry.lock();
  if (desktop == nullptr) {
    if (!create && !IsDefault(name)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    desktop = std::make_shared<DesktopObject>(std::u16string(name));
    entry = desktop;
  }
  return win32::InsertHandle(desktop);
}

}  // namespace

HDESK CreateDesktopW(LPCWSTR name, LPCWSTR, void*, DWORD, DWORD, LPSECURITY_ATTRIBUTES) {
  return Open(name != nullptr ? std::u16string_view(name) : std::u16string_view(), true);
}

HDESK OpenDesktopW(LPCWSTR name, DWORD, BOOL, DWORD) {
  return Open(name != nullptr ? std::u16string_view(name) : std::u16string_view(), false);
}

HDESK OpenInputDesktop(DWORD, BOOL, DWORD) { return Open(win32::InputDesktopName(), false); }

BOOL SwitchDesktop(HDESK desktop) {
  const auto object = win32::FindHandleAs<DesktopObject>(desktop);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard guard(State().lock);
  State().input = object->Name();
  return TRUE;
}

BOOL CloseDesktop(HDESK desktop) {
  if (win32::FindHandleAs<DesktopObject>(desktop) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(desktop);
}

namespace win32 {

std::u16string InputDesktopName() {
  std::lock_guard guard(State().lock);
  return State().input;
}

bool DesktopHandleName(HANDLE handle, std::u16string& name) {
  const auto object = FindHandleAs<DesktopObject>(handle);
  if (object == nullptr) {
    return false;
  }
  name = object->Name();
  return true;
}

void ResetInputDesktop() {
  std::lock_guard guard(State().lock);
  State().input = kDefaultDesktop;
}

}  // namespace win32
