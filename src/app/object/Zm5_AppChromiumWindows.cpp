#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/object/Zm5_App.h"
#include "browser/ZmChromiumAccountWndOwner.h"
#include "browser/ZmChromiumDRLicensesWndOwner.h"
#include "browser/ZmChromiumMarketWnd.h"
#include "browser/ZmChromiumTutorialWnd.h"
#include "browser/ZmChromiumWelcomeWnd.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/windows/ChildControlIds.h"
#include "pages/statistics/ZmChromiumStatisticsWnd.h"
#include "remotecontent/IpmRequestUrl.h"
#include "scan/ui/SmartScanSlider.h"
#include "win32/WindowStyles.h"

namespace {

constexpr char kDefaultLoadingPage[] = "file://loading.htm";
constexpr char kDefaultOfflinePage[] = "file://offline.htm";
constexpr std::u16string_view kHttp = u"http://";
constexpr std::u16string_view kHttps = u"https://";
constexpr DWORD kChromiumWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

using WindowMaker = std::unique_ptr<ZmChromiumWnd> (*)(const CefWindowParams&, ZmAppContext&);

template <class Window>
std::unique_ptr<ZmChromiumWnd> Make(const CefWindowParams& params, ZmAppContext&) {
  return std::make_unique<Window>(params);
}

// A window that reads what two subsystems or more share gets the application's context.
template <class Window>
std::unique_ptr<ZmChromiumWnd> MakeInContext(const CefWindowParams& params, ZmAppContext& context) {
  return std::make_unique<Window>(params, context);
}

// Names compared exactly; any other name makes a plain ZmChromiumWnd.
constexpr std::pair<std::u16string_view, WindowMaker> kWindowClasses[] = {
    {u"ZmChromiumStatisticsWnd", &MakeInContext<ZmChromiumStatisticsWnd>},
    {u"ZmChromiumAccountWnd", &Make<ZmChromiumAccountWndOwner>},
    {u"ZmChromiumDRLicensesWnd", &Make<ZmChromiumDRLicensesWndOwner>},
    {u"ZmChromiumMarketWnd", &Make<ZmChromiumMarketWnd>},
    {u"ZmChromiumTutorialWnd", &Make<ZmChromiumTutorialWnd>},
    {u"ZmChromiumWelcomeWnd", &Make<ZmChromiumWelcomeWnd>},
    {u"SmartScanSlider", &Make<SmartScanSlider>},
};

std::unique_ptr<ZmChromiumWnd> MakeWindowOfClass(const CefWindowParams& params, ZmAppContext& context) {
  for (const auto& [name, make] : kWindowClasses) {
    if (params.className == name) {
      return make(params, context);
    }
  }
  return Make<ZmChromiumWnd>(params, context);
}

bool IsElementNumber(std::u16string_view url) {
  return !url.empty() && url.find_first_not_of(u"0123456789") == std::u16string_view::npos;
}

// Web content is only ever asked for over https.
std::u16string ForceHttps(std::u16string url) {
  for (size_t found = url.find(kHttp); found != std::u16string::npos; found = url.find(kHttp, found)) {
    url.replace(found, kHttp.size(), kHttps);
    found += kHttps.size();
  }
  if (!url.starts_with(kHttps)) {
    url.insert(0, kHttps);
  }
  return url;
}

// Nothing when the number is too large for an element or its request address cannot be built.
std::optional<std::u16string> ElementRequestUrl(std::u16string_view number) {
  const std::optional<UINT> element = kdw::common_ui::ParseDecimalNumber(number);
  std::u16string url;
  if (!element || *element > static_cast<UINT>(std::numeric_limits<int32_t>::max()) ||
      BuildIpmRequestUrl(url, static_cast<int32_t>(*element)) != 0) {
    return std::nullopt;
  }
  return ForceHttps(std::move(url));
}

}  // namespace

CWnd* Zm5_App::CreateChromiumWindow(CefWindowParams& params) {
  if (params.loading.empty()) {
    params.loading = kDefaultLoadingPage;
  }
  if (params.offline.empty()) {
    params.offline = kDefaultOfflinePage;
  }
  if (IsElementNumber(params.url)) {
    std::optional<std::u16string> url = ElementRequestUrl(params.url);
    if (!url) {
      return nullptr;
    }
    params.url = std::move(*url);
  }
  std::unique_ptr<ZmChromiumWnd> window = MakeWindowOfClass(params, *this);
  const RECT rect{0, 0, 1, 1};
  if (!window->Create(nullptr, nullptr, kChromiumWindowStyle, rect, CWnd::FromHandle(params.parent),
                      htmlui::NextChildControlId())) {
    return nullptr;
  }
  // From here on the window object belongs to its window.
  return window.release();
}
