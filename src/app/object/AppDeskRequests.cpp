/*
 * Passes the engine's requests on to whatever can serve them: the tray window, a broadcast on the
 * context, a behaviour found by name, a system COM object or a library loaded on demand. Shredder
 * progress goes through a posted task, because the page's behaviour must hear it on the
 * user-interface thread. Notifications return 0 whether or not anyone received them, while the
 * remote-assistance request and the recycle-bin calls return ERROR_NOT_SUPPORTED when their
 * provider is missing.
 */
#include "app/object/AppDeskRequests.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/AppTasks.h"
#include "app/object/ComApartment.h"
#include "com/ClassRegistry.h"
#include "com/ComPtr.h"
#include "crt/ErrorCodes.h"
#include "crt/Lock.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/resources/UIApp.h"
#include "modules/Modules.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayCopyData.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "shell/AppVisibility.h"
#include "suite/skscan/SkScanExports.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "tools/shredder/ZmBehav_Shredder.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"

namespace {

constexpr LPARAM kRemoteAssistanceFlagValue = 2;

// The display-device library, loaded on first use and kept for the process with the entries looked up once.
class RecycleBinLibrary {
 public:
  static RecycleBinLibrary& Instance() {
    static RecycleBinLibrary library;
    return library;
  }

  DWORD Info(const std::u16string& programFolder, DWORD value1, DWORD value2) {
    const auto info = Entry<SkRecycleBinInfo>(programFolder, skscan::kRecycleBinInfoExport);
    return info != nullptr ? info(value1, value2) : ERROR_NOT_SUPPORTED;
  }
  DWORD Empty(const std::u16string& programFolder, DWORD value1, DWORD value2) {
    const auto empty = Entry<SkRecycleBinEmpty>(programFolder, skscan::kRecycleBinEmptyExport);
    // This export takes both values as one array, unlike the info export, which takes them as two
    // arguments.
    const DWORD values[] = {value1, value2};
    return empty != nullptr ? empty(values) : ERROR_NOT_SUPPORTED;
  }

 private:
  // Gives null when the library cannot be loaded or lacks the export. A failed load leaves module_
  // null, so the next call tries again, whereas a missing export is remembered as null. Once the
  // library is loaded, the folder passed in no longer matters.
  template <typename Function>
  Function Entry(const std::u16string& programFolder, const char* name) {
    // Covers the load and the map together, so racing first calls load the library once. It is
    // released on return, so the callers run the export itself outside the lock.
    crt::MutexLock guard(mutex_);
    if (module_ == nullptr) {
      // With this flag and a full path, the loader looks for the library's own dependencies in the
      // library's folder instead of the program's.
      module_ = LoadLibraryExW((programFolder + u"\\kdwSKScan.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      if (module_ == nullptr) {
        return nullptr;
      }
    }
    auto entry = entries_.find(name);
    if (entry == entries_.end()) {
      entry = entries_.emplace(name, GetProcAddress(module_, name)).first;
    }
    return reinterpret_cast<Function>(entry->second);
  }

  crt::Mutex mutex_;
  HMODULE module_ ZM_GUARDED_BY(mutex_) = nullptr;
  // By export name; a missing export is looked up once too.
  std::map<std::string, FARPROC> entries_ ZM_GUARDED_BY(mutex_);
};

// On the user-interface thread: the page's behaviour, when one was made, hears the progress.
void ForwardShredderProgress(ZmAppServices& services, int32_t kind, int32_t value,
                             const std::optional<std::u16string>& path) {
  // Progress is dropped when no such behaviour exists; the cast of a null pointer is null as well.
  if (auto* shredder = dynamic_cast<ZmBehav_Shredder*>(services.FindBehavior(kShredderBehavior))) {
    shredder->OnShredProgress(kind, value, path ? path->c_str() : nullptr);
  }
}

}  // namespace

namespace app {

// The result points into `text`, which must outlive it. The size is in bytes and includes the
// terminator: "abc" gives (3 + 1) * 2 = 8, and an empty address still gives 2, while a null
// address leaves size and pointer at zero.
COPYDATASTRUCT SandmoorCopyData(LPCWSTR address, const std::u16string& text) {
  COPYDATASTRUCT data{notify::kCopyDataSandmoor, 0, nullptr};
  if (address != nullptr) {
    data.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    data.lpData = const_cast<char16_t*>(text.c_str());
  }
  return data;
}

// Puts the low 16 bits of `value` above the flag; its upper half is lost. Flag 1 with value 3
// gives 0x30000 + 2 = 0x30002. The low half is thus 0 or 2 and cannot be mistaken for
// kRemoteAssistanceEndedValue, which is 1. Shifting as unsigned keeps a negative value well
// defined.
LPARAM RemoteAssistanceEventValue(int32_t flag, int32_t value) {
  const auto shifted = static_cast<LPARAM>(static_cast<uint32_t>(value) << 16);
  return shifted + (flag != 0 ? kRemoteAssistanceFlagValue : 0);
}

int32_t QueryAppVisibility() {
  // Declared before the interface pointer so that it is destroyed after it: the interface must be
  // released while the apartment still exists.
  const ComApartment apartment;
  com::ComPtr<IAppVisibility> visibility;
  if (FAILED(CoCreateInstance(CLSID_AppVisibility, nullptr, CLSCTX_INPROC_SERVER, IID_IAppVisibility,
                              visibility.PutVoid()))) {
    return kVisibilityUnknown;
  }
  MONITOR_APP_VISIBILITY mode = MAV_UNKNOWN;
  BOOL launcher = FALSE;
  const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (FAILED(visibility->GetAppVisibilityOnMonitor(primary, &mode)) ||
      FAILED(visibility->IsLauncherVisible(&launcher))) {
    return kVisibilityUnknown;
  }
  // The launcher takes precedence: while it is open, the monitor's own mode is not looked at.
  if (launcher != FALSE) {
    return kVisibilityLauncher;
  }
  switch (mode) {
    case MAV_NO_APP_VISIBLE:
      return kVisibilityDesktop;
    case MAV_APP_VISIBLE:
      return kVisibilityFullScreenApp;
    default:
      return kVisibilityUnknown;
  }
}

}  // namespace app

void AppDeskRequests::SendSandmoorCopyData(LPCWSTR address, LPCWSTR action) {
  if (const HWND tray = tray_.GetSafeHwnd()) {
    // This copy backs the pointer in `data`. It lasts long enough because SendMessageW waits for
    // the tray; a posted message would outlive it.
    const std::u16string text = address != nullptr ? address : u"";
    COPYDATASTRUCT data = app::SandmoorCopyData(address, text);
    SendMessageW(tray, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }
  // The event is tracked even when there is no tray window and nothing was sent.
  ui_.TrackEvent(0, u"page", action, u"");
}

DWORD AppDeskRequests::OnShowSandmoorBrowserPage(LPCWSTR address) {
  // A null address becomes an empty one, so the tray gets a lone terminator; a message without
  // data is what the gadget request sends.
  SendSandmoorCopyData(address != nullptr ? address : u"", u"sandmoor_browser");
  return 0;
}

DWORD AppDeskRequests::OnShowSandmoorGadgetPage() {
  SendSandmoorCopyData(nullptr, u"sandmoor_gadget");
  return 0;
}

DWORD AppDeskRequests::GetAppVisibility(int32_t* state) {
  if (state != nullptr) {
    *state = app::QueryAppVisibility();
  }
  return 0;
}

// The path is the engine's and may be gone when the task runs: the task keeps its own copy.
DWORD AppDeskRequests::OnShredderProgress(int32_t kind, int32_t value, LPCWSTR path) {
  // A missing path stays distinct from an empty one, so the behaviour is given null again at the
  // other end.
  std::optional<std::u16string> copy = path != nullptr ? std::optional<std::u16string>(path) : std::nullopt;
  // The task runs only while the application, which the services are, is there.
  PostGuiTask([&services = services_, kind, value, copy = std::move(copy)] {
    ForwardShredderProgress(services, kind, value, copy);
  });
  return 0;
}

DWORD AppDeskRequests::OnRemoteAssistanceEvent(int32_t flag, int32_t value) {
  context_.BroadcastNotification(AppEvent::kRemoteAssistance, app::RemoteAssistanceEventValue(flag, value));
  return 0;
}

// The page ends its session on the first, the tray its remote control on the second.
DWORD AppDeskRequests::OnRemoteAssistanceEnded() {
  context_.BroadcastNotification(AppEvent::kRemoteAssistanceEnded, 0);
  context_.BroadcastNotification(AppEvent::kRemoteAssistance, app::kRemoteAssistanceEndedValue);
  return 0;
}

DWORD AppDeskRequests::OnRemoteAssistanceRequest(int32_t value1, int32_t value2, int32_t* answer) {
  auto* assistance = dynamic_cast<ZmBehav_RemoteAssistance*>(services_.FindBehavior(kRemoteAssistanceBehavior));
  if (assistance == nullptr) {
    // `answer` is left untouched here, so the caller must check the status before reading it.
    return ERROR_NOT_SUPPORTED;
  }
  return assistance->ShowSlaveConnectionToaster(value1, value2, answer);
}

DWORD AppDeskRequests::OnPostCommand(LPCWSTR command) {
  tray_.PostCommand(command != nullptr ? command : u"", 0);
  return 0;
}

DWORD AppDeskRequests::GetRecycleBinInfo(DWORD value1, DWORD value2) {
  return RecycleBinLibrary::Instance().Info(ui_.GetProgramFolder(), value1, value2);
}

DWORD AppDeskRequests::EmptyRecycleBin(DWORD value1, DWORD value2) {
  return RecycleBinLibrary::Instance().Empty(ui_.GetProgramFolder(), value1, value2);
}
