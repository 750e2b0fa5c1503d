/*
 * Starts the browser library for this process, with its folders, log and resource scheme.
 * ExecuteProcess must run before Initialize, because it fills the arguments and the handler that
 * Initialize passes on. Session cookies are removed by a visitor that looks at them one by one.
 */
#include "browser/ZmChromeApp.h"

#include <atomic>

#include "browser/ZmStupidSchemeFactory.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "suite/log/LogModule.h"
#include "webview/BrowserRuntime.h"
#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/CefTypes.h"

namespace {

constexpr WORD kEnglish = 1033;
constexpr DWORD kWarningLevel = 3;

class SessionCookieRemover final : public CefCookieVisitor {
 public:
  bool Visit(const CefCookie& cookie, int, int, bool& deleteCookie) override {
    // A cookie without an expiry date belongs to the session and goes; returning true moves on to
    // the next cookie.
    deleteCookie = !cookie.has_expires;
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(SessionCookieRemover);
};

bool IsDirectory(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void MakeDirectory(const std::u16string& path) {
  if (!IsDirectory(path)) {
    CreateDirectoryW(path.c_str(), nullptr);
  }
}

// The browser keeps logging off rather than failing when its log folder cannot be had.
bool MakeLogFolder(const std::u16string& path) {
  MakeDirectory(path);
  // MakeDirectory reports no result, so the folder is looked for again and tried once more.
  // CreateDirectoryW makes only the last level of a path, so the parent must exist.
  return IsDirectory(path) || CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

// Without Chromium the web-content windows show their local pages and the offline page; the log says why, once.
void SayWhenChromiumIsMissing() {
  static std::atomic<bool> said{false};
  // The flag is exchanged only once Chromium is known to be missing, and only the first caller to
  // find it false logs.
  if (webview::ChromiumMissing() && !said.exchange(true)) {
    logDebugA(kWarningLevel, "chromium not found: web pages are shown offline");
  }
}

}  // namespace

ZmChromeApp::ZmChromeApp(std::unique_ptr<kdw::ZmChromeResourceLoader> loader) : UIApp(std::move(loader)) {}

int ZmChromeApp::ExecuteProcess(HINSTANCE instance) {
  instance_ = instance;
  mainArgs_ = CefMainArgs(GetInstanceHandle());
  processHandler_ = new ClientApp;
  const int result = CefExecuteProcess(mainArgs_, processHandler_, nullptr);
  // By CEF's convention -1 means the main process, which goes on to start the browser; 0 or more
  // is the exit code of a finished subprocess.
  browserSubProcess_ = result >= 0;
  return result;
}

bool ZmChromeApp::Initialize(const std::u16string& userAgent) {
  CefSettings settings;
  settings.no_sandbox = true;
  settings.multi_threaded_message_loop = false;
  settings.user_agent = CefString(userAgent);
  settings.log_severity = LOGSEVERITY_ERROR;
  const std::u16string dataFolder = GetAppDataFolder();
  // Cache and log both live under this folder, so without it the start ends before CefInitialize
  // and browserInitialized_ is left as it was.
  if (dataFolder.empty()) {
    return false;
  }
  const std::u16string cacheFolder = dataFolder + u"\\Cache";
  const std::u16string logFolder = dataFolder + u"\\log";
  MakeDirectory(cacheFolder);
  if (!MakeLogFolder(logFolder)) {
    settings.log_severity = LOGSEVERITY_DISABLE;
  }
  settings.cache_path = CefString(cacheFolder);
  settings.log_file = CefString(logFolder + u"\\dizezezi.log");
  if (!CefInitialize(mainArgs_, settings, processHandler_, nullptr)) {
    return false;
  }
  browserInitialized_ = true;
  SayWhenChromiumIsMissing();
  // Registration needs an initialized CEF, so it comes only after CefInitialize has succeeded.
  CefRegisterSchemeHandlerFactory(CefString("res"), CefString(), new ZmStupidSchemeFactory);
  return true;
}

WORD ZmChromeApp::GetUILanguage() { return kEnglish; }

void ZmChromeApp::SetBrowserReady(HINSTANCE instance) {
  instance_ = instance;
  browserReady_ = true;
}

void ZmChromeApp::DeleteSessionCookies() {
  if (CefRefPtr<CefCookieManager> cookies = CefCookieManager::GetGlobalManager()) {
    cookies->VisitAllCookies(new SessionCookieRemover);
  }
}
