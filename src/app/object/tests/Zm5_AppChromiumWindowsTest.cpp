/*
 * Checks how the application makes web-content windows for a page from a CefWindowParams record.
 * The record's class name picks the C++ type, its address is either opened as given or, when it is
 * a number, replaced by the request address of that element, and missing loading and offline pages
 * are filled in. The caller's record is updated along the way, so several tests look at both the
 * window and the record. Numbered elements need a connected engine; other addresses do not.
 */
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include <gtest/gtest.h>

#include "app/object/AppIpmRequestSource.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "browser/ZmChromiumAccountWndOwner.h"
#include "browser/ZmChromiumDRLicensesWndOwner.h"
#include "browser/ZmChromiumMarketWnd.h"
#include "browser/ZmChromiumTutorialWnd.h"
#include "browser/ZmChromiumWelcomeWnd.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/Utf.h"
#include "pages/statistics/ZmChromiumStatisticsWnd.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "scan/ui/SmartScanSlider.h"
#include "suite/settings/Settings.h"
#include "win32/Win32.h"

namespace {

constexpr const char16_t* kPageClass = u"Zm5_AppChromiumWindowsTestPage";

// A page's window asks the application for web-content windows; they go with it.
class Zm5_AppChromiumWindowsTest : public apptest::Zm5_AppFixture {
 protected:
  Zm5_AppChromiumWindowsTest() {
    // Values for the request builder, set before any test asks for an element's address.
    app_->IpmRequests().SetIpmStartValues({.versionMajor = 24,
                                           .versionMinor = 3,
                                           .versionBuild = 1187,
                                           .computersInDirectory = 40,
                                           .freeInBusiness = -1});
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kPageClass;
    RegisterClassExW(&windowClass);
    // The page is a hidden top-level window that serves as parent. Destroying it also destroys its
    // children, which is why the tests hold plain pointers and delete nothing.
    page_ = CreateWindowExW(0, kPageClass, u"Page", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  ~Zm5_AppChromiumWindowsTest() override { DestroyWindow(page_); }

  // Leaves the loading and offline pages unset, so a test that wants its own must fill them in.
  CefWindowParams Params(const char16_t* url, const char16_t* className = u"") const {
    CefWindowParams params;
    params.url = url;
    params.className = className;
    params.parent = page_;
    return params;
  }
  // Takes the record by reference because the application writes the final address and pages into
  // it. The result is null when no window was made.
  ZmChromiumWnd* Create(CefWindowParams& params) const {
    return dynamic_cast<ZmChromiumWnd*>(apptest::Services(*app_).CreateChromiumWindow(params));
  }
  // For tests that do not care about the completed record, which is dropped here.
  ZmChromiumWnd* Create(const char16_t* url, const char16_t* className = u"") const {
    CefWindowParams params = Params(url, className);
    return Create(params);
  }
  // Calls the request builder directly, to learn what the application should have started from. It
  // needs a connected engine; on failure the test is marked failed and the text may be of no use.
  static std::u16string RequestUrlOfElement(int32_t element) {
    std::u16string url;
    EXPECT_EQ(BuildIpmRequestUrl(url, element), 0);
    return url;
  }

  HWND page_ = nullptr;
};

// The service's base, the element's protocol list and the cookie text decide how the builder's address begins
// and ends; the window opens it with every "http://" made "https://" and "https://" in front when missing.
struct ServiceCase {
  const char* name;
  const char16_t* baseUrl;
  const char16_t* httpList;
  const char16_t* cookies;
  std::u16string_view builtStart;
  std::u16string_view builtEnd;
  std::u16string_view openedStart;
  std::u16string_view openedEnd;
};

class ElementAddressTest : public Zm5_AppChromiumWindowsTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(ElementAddressTest, DigitsNameAnElementWhoseRequestAddressOpensOverHttps) {
  const ServiceCase& service = GetParam();
  // The base address, protocol list and cookie text are all in place before the engine is
  // connected and an address is built.
  app_->IpmRequests().BaseUrl().Set(service.baseUrl);
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"IpmProtocolHttp2015", service.httpList), 0u);
  // The plain address, which ends in the cookie text.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", 0), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/ZemroComCookies", service.cookies), 0u);
  ASSERT_TRUE(app_->ConnectEngine());
  const std::u16string built = RequestUrlOfElement(123);
  // Besides checking the builder, this guards the arithmetic below, which cuts exactly these two
  // pieces off the built address.
  ASSERT_TRUE(built.starts_with(service.builtStart) && built.ends_with(service.builtEnd)) << crt::Utf16ToUtf8(built);
  const std::u16string expected =
      std::u16string(service.openedStart) +
      built.substr(service.builtStart.size(), built.size() - service.builtStart.size() - service.builtEnd.size()) +
      std::u16string(service.openedEnd);
  CefWindowParams params = Params(u"123");
  ZmChromiumWnd* window = Create(params);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetUrl(), expected);
  EXPECT_EQ(params.url, expected) << "the caller's record is completed";
}

// In the second row the list "7,123" contains element 123, so the builder turns the https base
// into http and the window turns it back. The third row has a base without a scheme, which the
// builder passes on as it is and the window completes.
INSTANTIATE_TEST_SUITE_P(
    Services, ElementAddressTest,
    ::testing::Values(ServiceCase{"Https", u"https://ipm.example/api/", u"", u"", u"https://ipm.example/api/?", u"",
                                  u"https://ipm.example/api/?", u""},
                      ServiceCase{"HttpForTheElement", u"https://ipm.example/api/", u"7,123", u"&ref=http://a.example/",
                                  u"http://ipm.example/api/?", u"&ref=http://a.example/", u"https://ipm.example/api/?",
                                  u"&ref=https://a.example/"},
                      ServiceCase{"NoScheme", u"ipm.example/api/", u"", u"", u"ipm.example/api/?", u"",
                                  u"https://ipm.example/api/?", u""}),
    [](const auto& info) { return std::string(info.param.name); });

// A number that cannot be turned into an address yields no window at all, and the record keeps the
// number. 99999999999 consists of digits alone but exceeds the 32-bit range of an element number.
TEST_F(Zm5_AppChromiumWindowsTest, WithoutARequestAddressNoWindowIsMade) {
  CefWindowParams params = Params(u"123");
  EXPECT_EQ(Create(params), nullptr) << "the engine is not connected";
  EXPECT_EQ(params.url, u"123");
  ASSERT_TRUE(app_->ConnectEngine());
  EXPECT_EQ(Create(u"99999999999"), nullptr) << "no element has that number";
}

TEST_F(Zm5_AppChromiumWindowsTest, OtherAddressesAreLeftAsTheyAre) {
  ASSERT_TRUE(app_->ConnectEngine());
  for (const char16_t* url : {u"https://shop.example/", u"http://shop.example/", u"123a", u"file://offline.htm", u""}) {
    CefWindowParams params = Params(url);
    ZmChromiumWnd* window = Create(params);
    ASSERT_NE(window, nullptr) << crt::Utf16ToUtf8(url);
    EXPECT_EQ(window->GetUrl(), url);
    EXPECT_EQ(params.url, url);
  }
}

TEST_F(Zm5_AppChromiumWindowsTest, MissingLoadingAndOfflinePagesGetTheLocalOnes) {
  CefWindowParams params = Params(u"https://shop.example/");
  ASSERT_NE(Create(params), nullptr);
  EXPECT_EQ(params.loading, "file://loading.htm");
  EXPECT_EQ(params.offline, "file://offline.htm");
  // The same record is used again: the first creation filled in the defaults, and the names set
  // now must survive the second.
  params.loading = "file://wait.htm";
  params.offline = "file://sorry.htm";
  ZmChromiumWnd* window = Create(params);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetParams().loading, "file://wait.htm");
  EXPECT_EQ(window->GetParams().offline, "file://sorry.htm");
  EXPECT_EQ(params.loading, "file://wait.htm");
}

// Uses type_index because a type_info object cannot be copied into a record.
struct ClassCase {
  const char16_t* name;
  std::type_index made;
};

// Any name without an exact match gives the plain ZmChromiumWnd, be it another case, a trailing
// space or an empty name. That holds for "ZmChromiumAccountWndOwner" too: the type of that name is
// chosen by "ZmChromiumAccountWnd".
TEST_F(Zm5_AppChromiumWindowsTest, TheClassIsChosenByItsExactName) {
  for (const ClassCase& item :
       {ClassCase{u"ZmChromiumStatisticsWnd", typeid(ZmChromiumStatisticsWnd)},
        ClassCase{u"ZmChromiumAccountWnd", typeid(ZmChromiumAccountWndOwner)},
        ClassCase{u"ZmChromiumDRLicensesWnd", typeid(ZmChromiumDRLicensesWndOwner)},
        ClassCase{u"ZmChromiumMarketWnd", typeid(ZmChromiumMarketWnd)},
        ClassCase{u"ZmChromiumTutorialWnd", typeid(ZmChromiumTutorialWnd)},
        ClassCase{u"ZmChromiumWelcomeWnd", typeid(ZmChromiumWelcomeWnd)},
        ClassCase{u"SmartScanSlider", typeid(SmartScanSlider)},
        ClassCase{u"ZmChromiumAccountWndOwner", typeid(ZmChromiumWnd)},
        ClassCase{u"zmchromiummarketwnd", typeid(ZmChromiumWnd)}, ClassCase{u"SMARTSCANSLIDER", typeid(ZmChromiumWnd)},
        ClassCase{u"ZmChromiumMarketWnd ", typeid(ZmChromiumWnd)}, ClassCase{u"", typeid(ZmChromiumWnd)}}) {
    ZmChromiumWnd* window = Create(u"https://shop.example/", item.name);
    ASSERT_NE(window, nullptr) << crt::Utf16ToUtf8(item.name);
    // Compares the object's actual type. A cast would not do, as it would also accept a derived
    // window where the plain one is expected.
    EXPECT_EQ(std::type_index(typeid(*window)), item.made) << crt::Utf16ToUtf8(item.name);
  }
}

TEST_F(Zm5_AppChromiumWindowsTest, EachWindowIsAVisibleChildWithTheNextControlId) {
  ZmChromiumWnd* first = Create(u"https://shop.example/");
  // A different class on purpose, to show that the control ids run on across classes.
  ZmChromiumWnd* second = Create(u"https://shop.example/", u"ZmChromiumMarketWnd");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_GE(first->GetDlgCtrlID(), 10000);
  EXPECT_EQ(second->GetDlgCtrlID(), first->GetDlgCtrlID() + 1);
  // The style is compared as a whole, so an additional style bit would fail the test.
  EXPECT_EQ(first->GetStyle(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  EXPECT_EQ(first->GetParent()->GetSafeHwnd(), page_);
  RECT area{};
  first->GetWindowRect(&area);
  // A new window measures one pixel by one, whatever the size of the page.
  EXPECT_EQ(area.right - area.left, 1);
  EXPECT_EQ(area.bottom - area.top, 1);
}

// The id is taken before the creation is tried and is not given back. If the first window has
// 10000, the failed attempt uses up 10001 and the next window gets 10002.
TEST_F(Zm5_AppChromiumWindowsTest, AFailedCreationUsesUpItsId) {
  const ZmChromiumWnd* before = Create(u"https://shop.example/");
  ASSERT_NE(before, nullptr);
  CefWindowParams withoutParent = Params(u"https://shop.example/");
  withoutParent.parent = nullptr;
  // Goes past the Create helper, so that null means no window was made and not that the helper's
  // cast failed.
  EXPECT_EQ(apptest::Services(*app_).CreateChromiumWindow(withoutParent), nullptr) << "a child window needs its parent";
  const ZmChromiumWnd* after = Create(u"https://shop.example/");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetDlgCtrlID(), before->GetDlgCtrlID() + 2);
}

}  // namespace
