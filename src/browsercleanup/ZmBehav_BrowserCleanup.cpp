#include "browsercleanup/ZmBehav_BrowserCleanup.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "browsercleanup/BackgroundCheck.h"
#include "browsercleanup/BrowserStartWatcher.h"
#include "browsercleanup/ScanBrowsers.h"
#include "browsercleanup/wmi/Class.h"
#include "browsercleanup/wmi/ComCheck.h"
#include "browsercleanup/wmi/Service.h"
#include "com/Bstr.h"
#include "com/ComError.h"
#include "com/ComInit.h"
#include "crt/Clock.h"
#include "crt/LeadingNumber.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace browsercleanup {
namespace {

// COM for the watcher thread, multithreaded, for as long as it lives; undone on every way out once it was done.
class MultithreadedCom {
 public:
  MultithreadedCom() { Win32::WMI::ThrowIfFailed(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }
  ~MultithreadedCom() { CoUninitialize(); }
  MultithreadedCom(const MultithreadedCom&) = delete;
  MultithreadedCom& operator=(const MultithreadedCom&) = delete;
};

}  // namespace

ZmBehav_BrowserCleanup::ZmBehav_BrowserCleanup(BrowserCleanupHost& host)
    : ZmBehav("ZmBehav_BrowserCleanup", kSubscription),
      host_(host),
      stopEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

ZmBehav_BrowserCleanup::~ZmBehav_BrowserCleanup() {
  if (stopEvent_ != nullptr) {
    StopWatcherThread();
    CloseHandle(stopEvent_);
  }
}

bool ZmBehav_BrowserCleanup::OnHtmCommand(ZmHtm_Command& command) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  if (tokens.size() < 3) {
    return false;
  }
  const std::u16string& verb = tokens[2];
  if (verb == u"testevt_nag") {
    ShowNagScreen(host_, 1, {});
  } else if (verb == u"testevt_register") {
    StartWatcherThread();
  } else if (verb == u"testevt_unregister") {
    StopWatcherThread();
  } else if (verb == u"show_later") {
    ShowLater();
  } else if (verb == u"ignore_all") {
    IgnoreAll();
  } else if (verb == u"set_later_interval") {
    if (tokens.size() > 3) {
      laterInterval_ = crt::LeadingInt32(tokens[3]);
    }
  } else {
    return false;
  }
  return true;
}

void ZmBehav_BrowserCleanup::StartWatcherThread() {
  if (stopEvent_ == nullptr) {
    return;
  }
  try {
    StopWatcherThread();
    ResetEvent(stopEvent_);
    watcherThread_ = std::make_unique<std::thread>(&ZmBehav_BrowserCleanup::WatcherThread, std::ref(*this));
  } catch (const std::exception&) {
    // Without a watcher no browser start is reported until the next start of it.
  }
}

void ZmBehav_BrowserCleanup::StopWatcherThread() {
  if (watcherThread_ == nullptr) {
    return;
  }
  try {
    SetEvent(stopEvent_);
    watcherThread_->join();
  } catch (const std::system_error&) {
    // Only the watcher itself cannot join itself: it lets go of its own thread object and ends on its own.
    watcherThread_->detach();
  }
  watcherThread_.reset();
}

void ZmBehav_BrowserCleanup::ShowLater() { bcu::GetScanBrowsers()->SnoozeAll(laterInterval_); }

void ZmBehav_BrowserCleanup::IgnoreAll() { bcu::GetScanBrowsers()->IgnoreAll(); }

void ZmBehav_BrowserCleanup::WatcherThread(ZmBehav_BrowserCleanup& behaviour) {
  try {
    const MultithreadedCom apartment;
    const com::Bstr namespacePath(kWatcherNamespace);
    const com::Bstr query(kProcessStartQuery);
    Win32::WMI::Service service(namespacePath.Get());
    BrowserCleanupHost& host = behaviour.host_;
    // Errors WMI reports later leave the subscription as it is; the watcher goes on waiting.
    const std::unique_ptr<Win32::WMI::Subscriber> subscriber = service.Subscribe(
        query.Get(), [&host](const Win32::WMI::Class& event) { OnProcessCreated(host, event); },
        [](const _com_error&) {});
    WaitForSingleObject(behaviour.stopEvent_, INFINITE);
  } catch (const _com_error&) {
    // Without WMI no browser start is reported until the watcher is started again.
  } catch (const std::exception&) {
    // The same for a failure of the program's own.
  }
}

}  // namespace browsercleanup
