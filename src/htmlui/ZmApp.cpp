/*
 * Implements the application object that the HTML windows share. Construction binds the engine and
 * links the built-in behaviours, InitInstance installs the master style sheet, and ExitInstance
 * closes popups and deletes the behaviours. In between, the object keeps a locked list of open
 * windows and a session with the remote cache, which must be initialised before reads and writes
 * work. Many of the remaining methods are neutral defaults that do nothing or report that nothing
 * was handled.
 */
#include "htmlui/ZmApp.h"

#include <algorithm>
#include <utility>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "hlengine/ElementApi.h"
#include "hlengine/WindowApi.h"
#include "htmlui/EngineProbe.h"
#include "htmlui/commands/CommandTracking.h"
#include "htmlui/resources/EngineDataLoader.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/ResourceName.h"
#include "htmlui/resources/kdwRemoteCache.h"
#include "mfc/CWnd.h"
#include "modules/Modules.h"
#include "notify/core/ZmPopupManager.h"
#include "shell/Shell.h"

namespace {

// One hour in units of 100 ns.
constexpr uint64_t kRemoteCacheLifetime = 36'000'000'000ULL;

}  // namespace

BEGIN_MESSAGE_MAP(ZmApp, CWinApp)
END_MESSAGE_MAP()

ZmApp* GetZmApp() { return dynamic_cast<ZmApp*>(AfxGetApp()); }

// The pointer converts to its services base; without a ZmApp the result is null.
ZmAppServices* GetZmAppServices() { return GetZmApp(); }

ZmApp::ZmApp(LPCWSTR libraryFile, const ZmBuiltInBehaviors& builtIns)
    : remoteCache_(std::make_unique<kdw::kdwRemoteCache>()) {
  // The application object is the program's first code, so its templates are there before any dialog,
  // as the program file's resources are at home.
  htmlui::RegisterProgramDialogTemplates(GetModuleHandleW(nullptr));
  // The preload must precede the binding, which looks the engine up by name and ends the process
  // if that fails.
  if (libraryFile != nullptr) {
    htmlui::PreloadEngineModule(libraryFile);
  }
  if (!htmlui::BindEngineModule()) {
    htmlui::EndForMissingEngine();
  }
  if (builtIns.accessKeys) {
    globalBehaviors_.LinkAtFront(builtIns.accessKeys().release());
  }
  // Linked second and at the front, so this behaviour comes before the access keys in the list.
  if (builtIns.accessibleFactory) {
    globalBehaviors_.LinkAtFront(builtIns.accessibleFactory().release());
  }
}

ZmApp::~ZmApp() {
  ReleaseRemoteCache();
  crt::MutexLock guard(windowListLock_);
  // Only the pointers are dropped; the windows themselves are not deleted here.
  htmlWindows_.clear();
}

BOOL ZmApp::InitInstance() {
  // The result is ignored, so the program also starts without a master style sheet.
  InitMasterCss();
  return TRUE;
}

int ZmApp::ExitInstance() {
  if (ZmPopupManager* popups = GetToasterManager()) {
    popups->CloseAll();
  }
  globalBehaviors_.DeleteAll();
  return CWinApp::ExitInstance();
}

htmlui::GlobalBehavior* ZmApp::FindBehavior(const char* name, HELEMENT element) {
  htmlui::GlobalBehavior* behavior = globalBehaviors_.Find(name);
  // Without an element the caller gets the registered behaviour itself, or null for an unknown
  // name; with one, whatever AttachTo returns for that element.
  if (behavior == nullptr || element == nullptr) {
    return behavior;
  }
  return behavior->AttachTo(element);
}

void ZmApp::LinkGlobalBehavior(std::unique_ptr<htmlui::GlobalBehavior> behavior) {
  globalBehaviors_.LinkAtFront(behavior.release());
}

bool ZmApp::InitMasterCss() {
  ResLoader sheet(u"res:common.css", htmlui::kResourceKindStyle, nullptr);
  if (!sheet.HasContent()) {
    return false;
  }
  // The loader is installed before the sheet is appended, and neither happens when the sheet has
  // no content.
  HTMLayoutSetDataLoader(&htmlui::LoadEngineData);
  HTMLayoutAppendMasterCSS(sheet.Content(), sheet.ContentSize());
  return true;
}

DWORD ZmApp::InitRemoteCache(LPCWSTR cacheFile) {
  if (cacheFile == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (cacheHandle_ != nullptr) {
    return ERROR_ALREADY_INITIALIZED;
  }
  if (!remoteCache_->IsLoaded()) {
    if (const DWORD loaded = remoteCache_->Load(); loaded != ERROR_SUCCESS) {
      return loaded;
    }
  }
  HANDLE handle = nullptr;
  if (const DWORD initialized = remoteCache_->initialize(cacheFile, &handle); initialized != ERROR_SUCCESS) {
    // Undoes the load, so a later attempt starts from the beginning; the handle is still null and
    // doesn't block it.
    remoteCache_->Unload();
    return initialized;
  }
  cacheHandle_ = handle;
  return ERROR_SUCCESS;
}

// Entries are written through at once; closing the session only gives its memory back.
void ZmApp::ReleaseRemoteCache() {
  if (cacheHandle_ != nullptr) {
    // The handle is cleared as it is passed on, so a second release does nothing and later reads
    // report ERROR_NOT_READY.
    remoteCache_->uninitialize(std::exchange(cacheHandle_, nullptr));
    remoteCache_->Unload();
  }
}

DWORD ZmApp::ReadRemoteCache(LPCWSTR url, std::unique_ptr<BYTE[]>* buffer, DWORD* size) {
  if (url == nullptr || buffer == nullptr || size == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (cacheHandle_ == nullptr) {
    return ERROR_NOT_READY;
  }
  *size = 0;
  // The first call passes no buffer and asks for the size. If it succeeds there is nothing to
  // fetch, and the caller's buffer stays as it was; otherwise a buffer of the reported size is
  // allocated and the second call fills it.
  const DWORD sized = remoteCache_->readToBuffer(cacheHandle_, url, nullptr, size, 0);
  if (sized == ERROR_SUCCESS) {
    return sized;
  }
  buffer->reset(new (std::nothrow) BYTE[*size]);
  if (!*buffer) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return remoteCache_->readToBuffer(cacheHandle_, url, buffer->get(), size, 0);
}

DWORD ZmApp::WriteRemoteCache(LPCWSTR url, const BYTE* data, DWORD size) {
  if (url == nullptr || (data == nullptr && size != 0)) {
    return ERROR_INVALID_PARAMETER;
  }
  if (cacheHandle_ == nullptr) {
    return ERROR_NOT_READY;
  }
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // The two halves are joined because an hour, 36,000,000,000 units, doesn't fit in 32 bits:
  // adding it raises the high half by 8, or by 9 when the low half carries over. The sum is then
  // split again.
  const uint64_t expiryTime =
      ((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) + kRemoteCacheLifetime;
  const FILETIME expiryFileTime{static_cast<DWORD>(expiryTime), static_cast<DWORD>(expiryTime >> 32)};
  SYSTEMTIME expiry{};
  if (!FileTimeToSystemTime(&expiryFileTime, &expiry)) {
    return GetLastError();
  }
  return remoteCache_->writeFromBuffer(cacheHandle_, url, data, size, &expiry, 1);
}

void ZmApp::AddHtmlWindow(ZmHtm_Base* window) {
  crt::MutexLock guard(windowListLock_);
  htmlWindows_.push_back(window);
}

void ZmApp::RemoveHtmlWindow(ZmHtm_Base* window) {
  crt::MutexLock guard(windowListLock_);
  // Removing a window that is not in the list changes nothing.
  htmlWindows_.erase(std::remove(htmlWindows_.begin(), htmlWindows_.end(), window), htmlWindows_.end());
}

// Returns a copy, so callers can walk it without the lock; it doesn't keep the windows alive.
std::vector<ZmHtm_Base*> ZmApp::HtmlWindows() {
  crt::MutexLock guard(windowListLock_);
  return htmlWindows_;
}

// Stops at the first window for which the visitor returns true. The lock is held during the
// visits, so other threads can't add or remove windows meanwhile, but it no longer protects the
// returned pointer.
ZmHtm_Base* ZmApp::VisitHtmlWindows(const std::function<bool(ZmHtm_Base&)>& visit) {
  crt::MutexLock guard(windowListLock_);
  for (ZmHtm_Base* window : htmlWindows_) {
    if (visit(*window)) {
      return window;
    }
  }
  return nullptr;
}

bool ZmApp::runCommand(ZmHtm_Command&) { return false; }
void ZmApp::PostAppCommand(LPCWSTR) {}
std::u16string ZmApp::GetDevResourcePath() { return {}; }
ZmPopupManager* ZmApp::GetToasterManager() { return nullptr; }
ZmConfigFactory* ZmApp::GetValueAdapterFactory() { return nullptr; }
bool ZmApp::ValidateValue(VALUE& value, LPCWSTR, std::u16string&) {
  // This default empties the caller's value and still reports success.
  ValueClear(&value);
  return true;
}
bool ZmApp::RunHelperCommand(ZmHtm_Command&) { return false; }
bool ZmApp::CallOptionalHandler2(LPCWSTR, std::u16string&) { return false; }
int ZmApp::SaveUiValue(LPCWSTR, const void*, DWORD) { return -1; }
int ZmApp::LoadUiValue(LPCWSTR, void*, DWORD) { return -1; }
bool ZmApp::IsScreenReaderActive() { return screenReaderFlag; }
bool ZmApp::EvaluateUiFunction(LPCWSTR, HELEMENT) { return true; }

void ZmApp::OpenUrl(LPCWSTR url) {
  // Without a main window the address is opened with no owner.
  CWnd* mainWindow = AfxGetMainWnd();
  ShellExecuteW(mainWindow != nullptr ? mainWindow->GetSafeHwnd() : nullptr, u"open", url, nullptr, nullptr,
                SW_SHOWNORMAL);
}

void ZmApp::OnSettingsSaved() {}
bool ZmApp::UseLocalizedLogo(bool) { return false; }
CWnd* ZmApp::CreateChromiumWindow(CefWindowParams&) { return nullptr; }
std::u16string ZmApp::GetProductName() { return {}; }
void ZmApp::TrackPageView(const std::u16string&) {}

void ZmApp::TrackHtmlCommand(const htmlui::CommandTrackingFacts& command) {
  htmlui::UiTrackingSink* sink = htmlui::CurrentUiTrackingSink();
  // Checked first, so no event is built when nobody listens; a command that yields no event is
  // passed over.
  if (sink == nullptr) {
    return;
  }
  if (std::optional<htmlui::UiTrackingEvent> event = htmlui::MakeCommandTrackingEvent(command)) {
    sink->TrackEvent(*event);
  }
}
