/*
 * Creates the child window that shows embedded Chromium content, with its C++ class chosen by a
 * name in the parameters. CreateChromiumWindow first completes the parameters, filling in default
 * pages and resolving a symbolic address, then picks a maker from the class table and creates the
 * native window. That order matters because the window's constructor is given the parameters. The
 * caller gets a null pointer when the address cannot be resolved or the native window cannot be
 * created.
 */
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/object/AppSubsystemHosts.h"
#include "app/object/Zm5_App.h"
#include "browser/ZmChromiumAccountWndOwner.h"
#include "browser/ZmChromiumDRLicensesWndOwner.h"
#include "browser/ZmChromiumMarketWnd.h"
#include "browser/ZmChromiumTutorialWnd.h"
#include "browser/ZmChromiumWelcomeWnd.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "htmlui/windows/ChildControlIds.h"
#include "pages/statistics/ZmChromiumStatisticsWnd.h"
#include "remotecontent/EmbeddedBrowserAddress.h"
#include "scan/ui/SmartScanSlider.h"
#include "win32/WindowStyles.h"

namespace {

constexpr char kDefaultLoadingPage[] = "file://loading.htm";
constexpr char kDefaultOfflinePage[] = "file://offline.htm";
constexpr DWORD kChromiumWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

using WindowMaker = std::unique_ptr<ZmChromiumWnd> (*)(const CefWindowParams&, AppSubsystemHosts&);

template <class Window>
std::unique_ptr<ZmChromiumWnd> Make(const CefWindowParams& params, AppSubsystemHosts&) {
  return std::make_unique<Window>(params);
}

// A window that reads what two subsystems or more share gets the application's context.
template <class Window>
std::unique_ptr<ZmChromiumWnd> MakeInContext(const CefWindowParams& params, AppSubsystemHosts& hosts) {
  return std::make_unique<Window>(params, hosts.context);
}

// A start page's window reaches the application through the web-content windows' host.
template <class Window>
std::unique_ptr<ZmChromiumWnd> MakeWithHost(const CefWindowParams& params, AppSubsystemHosts& hosts) {
  return std::make_unique<Window>(params, hosts.webContentWindows);
}

// The account portal's window reaches the application through its own host.
std::unique_ptr<ZmChromiumWnd> MakeAccountWindow(const CefWindowParams& params, AppSubsystemHosts& hosts) {
  return std::make_unique<ZmChromiumAccountWndOwner>(params, hosts.accountWindow);
}

// Names compared exactly; any other name makes a plain ZmChromiumWnd.
constexpr std::pair<std::u16string_view, WindowMaker> kWindowClasses[] = {
    {u"ZmChromiumStatisticsWnd", &MakeInContext<ZmChromiumStatisticsWnd>},
    {u"ZmChromiumAccountWnd", &MakeAccountWindow},
    {u"ZmChromiumDRLicensesWnd", &Make<ZmChromiumDRLicensesWndOwner>},
    {u"ZmChromiumMarketWnd", &Make<ZmChromiumMarketWnd>},
    {u"ZmChromiumTutorialWnd", &MakeWithHost<ZmChromiumTutorialWnd>},
    {u"ZmChromiumWelcomeWnd", &MakeWithHost<ZmChromiumWelcomeWnd>},
    {u"SmartScanSlider", &Make<SmartScanSlider>},
};

std::unique_ptr<ZmChromiumWnd> MakeWindowOfClass(const CefWindowParams& params, AppSubsystemHosts& hosts) {
  for (const auto& [name, make] : kWindowClasses) {
    if (params.className == name) {
      return make(params, hosts);
    }
  }
  // A misspelt or empty class name also ends here without any report: the window still appears,
  // but as the plain class.
  return Make<ZmChromiumWnd>(params, hosts);
}

}  // namespace

CWnd* Zm5_App::CreateChromiumWindow(CefWindowParams& params) {
  // The defaults are written into the caller's own params, so they remain there after the call,
  // even when it returns null further down.
  if (params.loading.empty()) {
    params.loading = kDefaultLoadingPage;
  }
  if (params.offline.empty()) {
    params.offline = kDefaultOfflinePage;
  }
  // A url that names an IPM element is replaced by the address found for it; any other url, an
  // empty one included, passes through unchanged. When no address is found, the function stops
  // before a window object exists, so there is nothing to undo.
  if (!params.url.empty() && NamesIpmElement(params.url)) {
    std::optional<std::u16string> url = IpmElementAddress(params.url);
    if (!url) {
      return nullptr;
    }
    params.url = std::move(*url);
  }
  std::unique_ptr<ZmChromiumWnd> window = MakeWindowOfClass(params, *hosts_);
  // The window starts at the parent's origin, one pixel wide and high, and needs a later resize to
  // show its content.
  const RECT rect{0, 0, 1, 1};
  if (!window->Create(nullptr, nullptr, kChromiumWindowStyle, rect, CWnd::FromHandle(params.parent),
                      htmlui::NextChildControlId())) {
    return nullptr;
  }
  // From here on the window object belongs to its window.
  return window.release();
}
