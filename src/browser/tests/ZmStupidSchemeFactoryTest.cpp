/*
 * Checks that a "res:" address fails to load through the browser library when the client brings no
 * handling of its own, even for a page the program's loader can supply. The fixture starts the app
 * on a fake web runtime, loads an address in a popup and collects the load callbacks as text,
 * which the test compares. A second check calls the scheme factory directly and expects no handler
 * from it.
 */
#include "browser/ZmStupidSchemeFactory.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "browser/ZmChromeApp.h"
#include "browser/testing/ResourcePak.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"
#include "webview/FakeRuntime.h"
#include "win32/Win32.h"

namespace {

constexpr std::string_view kGreeting = "<html><body>Hello</body></html>";

// One page among the program's resources.
class OnePageResources final : public kdw::ZmChromeResourceLoader {
 public:
  bool LoadResource(LPCWSTR name, LPCWSTR, kdw::common_ui::ResourceData& result) override {
    if (std::u16string_view(name) != u"IDR_HTM_GREETING_HTML") {
      return false;
    }
    // Points into the literal's static storage, so the data outlives the loader and nobody has to
    // free it.
    result.data = reinterpret_cast<const BYTE*>(kGreeting.data());
    result.size = static_cast<DWORD>(kGreeting.size());
    return true;
  }
};

// A client without resource hooks: what it loads comes from the library and its scheme factories alone.
class LoadOutcomes final : public CefClient, public CefLoadHandler {
 public:
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int status) override {
    outcomes.push_back("loaded " + std::to_string(status));
  }
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefErrorCode, const CefString&,
                   const CefString& failedUrl) override {
    outcomes.push_back("failed " + failedUrl.ToString());
  }
  std::vector<std::string> outcomes;

 private:
  IMPLEMENT_REFCOUNTING(LoadOutcomes);
};

class ResSchemeTest : public ::testing::Test {
 protected:
  ResSchemeTest() {
    // CEF wants ExecuteProcess before Initialize. The matching shutdown sits in the destructor's
    // body, so it runs while app_ and the other members still exist.
    app_.ExecuteProcess(nullptr);
    EXPECT_TRUE(app_.Initialize(u"Zemro/1.0"));
  }
  ~ResSchemeTest() override { cef_shutdown(); }

  std::vector<std::string> Load(const char* url) {
    CefRefPtr<LoadOutcomes> client(new LoadOutcomes);
    CefWindowInfo window;
    window.SetAsPopup(nullptr, CefString("page"));
    EXPECT_TRUE(CefBrowserHost::CreateBrowserSync(window, client.get(), CefString(url), CefBrowserSettings()));
    // Lets pending load callbacks run before the outcomes are read; the reference held above keeps
    // the client alive until they are copied.
    webview::fake::RunUntilIdle();
    return client->outcomes;
  }

  crt::ManualClock clock_;
  // Refers to clock_, which must therefore be declared before it.
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  browser::testing::InstalledResourcePak pak_;
  ZmChromeApp app_{std::make_unique<OnePageResources>()};
};

// The clients of the program's windows serve "res:" addresses themselves.
TEST_F(ResSchemeTest, TheRegisteredFactoryServesNothingEvenForAResourceTheProgramHas) {
  EXPECT_EQ(Load("res:greeting.html"), std::vector<std::string>{"failed res:greeting.html"});
  CefRefPtr<ZmStupidSchemeFactory> factory(new ZmStupidSchemeFactory);
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(CefString("res:greeting.html"));
  EXPECT_FALSE(factory->Create(nullptr, nullptr, CefString("res"), request));
}

}  // namespace
