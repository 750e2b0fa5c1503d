#pragma once

// The shell of the safe-browsing desktop "snx_sdesktop_def", one per process: it makes the desktop and keeps it,
// switches the input between it and the user's desktop, and is what the secure desktop's pipe acts on. Here there
// is no safe browser to start, no shell to register with and no keyboard filter: those steps are recorded for the
// tests and for make run's journal of the program.

#include <optional>
#include <string>
#include <vector>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "notify/core/SecureDesktopRequests.h"
#include "win32/ProcessSettings.h"

namespace sandbox {

inline constexpr const char16_t* kSecureDesktopName = u"snx_sdesktop_def";

// True when the secure desktop exists.
bool IsSecureDesktopPresent();
// The safe browser under the program folder; ERROR_FILE_NOT_FOUND when it is not there.
DWORD GetSandmoorBrowserPath(const std::u16string& programFolder, std::u16string& path);

class SecureDesktopShell final : public notify::SecureDesktopHost {
 public:
  static SecureDesktopShell& Instance();

  ~SecureDesktopShell() override;
  SecureDesktopShell(const SecureDesktopShell&) = delete;
  SecureDesktopShell& operator=(const SecureDesktopShell&) = delete;

  bool DesktopPresent() override;
  bool CreateDesktop() override;
  void SwitchToDesktop() override;
  void SwitchToDefault() override;
  void StartDesktopThreads() override;
  void SetRequesterEvent(const std::u16string& name) override;
  void PostTaskbarEvent(WPARAM event, LPARAM value) override;
  void StartBrowser(uint32_t flags, uint16_t language, const std::optional<std::u16string>& startText) override;
  // The process's one taskbar of the secure desktops.
  bool MakeTaskbar() override;
  void DestroyTaskbar() override;

  // Lets go of the desktop this shell made; it goes once nobody else holds it.
  void ReleaseDesktop();

  // The steps that have no effect here, oldest first ("StartSandmoorBrowser(1, 1033, <text>)").
  std::vector<std::string> RecordedSteps() const;
  void ClearRecordedSteps();

 private:
  SecureDesktopShell() = default;
  void Record(std::string step);

  mutable crt::Mutex mutex_;
  HDESK desktop_ ZM_GUARDED_BY(mutex_) = nullptr;
  std::vector<std::string> steps_ ZM_GUARDED_BY(mutex_);
};

}  // namespace sandbox
