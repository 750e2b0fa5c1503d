/*
 * Checks that the address of a remote-content element carries the running application's values and
 * that the analytics window is opened with it. The application registers itself as the source of
 * those values; the loader and the screens both reach them through the shared address builder. An
 * address is built only once the engine is connected, and the application's end takes the source
 * away again.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/object/AppIpmRequestSource.h"
#include "app/object/PendingSteps.h"
#include "app/object/RemoteContentScreens.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "app/tests/SimulatedEngineTest.h"
#include "browser/RemoteContentPresenter.h"
#include "browser/ZmHtm_DlgGoogleAnalytics.h"
#include "crt/Utf.h"
#include "htmlui/resources/ResourceLoader.h"
#include "notify/core/AppShutdown.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/settings/Settings.h"
#include "win32/Win32.h"

namespace {

// The application's own values among the pairs of element 15's address.
constexpr const char16_t* kApplicationPairs[] = {u"?action=1&", u"&p_adi=40&", u"&p_elm=15&", u"&p_fib=-1&",
                                                 u"&p_vbd=1187&p_vep=24&p_ves=3&"};

class RemoteContentScreensAnalyticsTest : public apptest::Zm5_AppFixture {
 protected:
  RemoteContentScreensAnalyticsTest() {
    // The plain address, whose pairs show the application's values.
    EXPECT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", 0), 0u);
    app_->IpmRequests().BaseUrl().Set(u"https://ipm.example/api/");
    // Each value returns under its own key in the address: 24 as p_vep, 3 as p_ves, 1187 as p_vbd,
    // 40 as p_adi and -1 as p_fib.
    app_->IpmRequests().SetIpmStartValues({.versionMajor = 24,
                                           .versionMinor = 3,
                                           .versionBuild = 1187,
                                           .computersInDirectory = 40,
                                           .freeInBusiness = -1});
  }
  ~RemoteContentScreensAnalyticsTest() override {
    app_.reset();
    // Cleared only after the application has ended, so that steps recorded during its end do not
    // stay behind for the next test either.
    app::ClearPendingSteps();
  }

  kdw::common_ui::ResourceLoader& Loader() const { return *app_->GetResourceLoader(); }
  RemoteContentScreens& Screens() { return screens_; }

  // Built from references into the application, which the base class has created by the time this
  // member is initialized.
  RemoteContentScreens screens_{*app_, *app_, app_->TrayIcon(), app_->RemoteContent()};
};

// The failure must leave no trace: the screen answers 22, the loader leaves the caller's text as
// it was, and no window is opened.
TEST_F(RemoteContentScreensAnalyticsTest, WithoutTheEngineNoElementAddressIsBuilt) {
  EXPECT_EQ(Screens().ShowRemoteContent(15, true), 22);
  std::u16string text = u"untouched";
  EXPECT_FALSE(Loader().LoadById(15, text));
  EXPECT_EQ(text, u"untouched");
  EXPECT_EQ(app_->RemoteContent().AnalyticsDialog(), nullptr) << "no analytics window opened";
}

TEST_F(RemoteContentScreensAnalyticsTest, TheElementAddressCarriesTheApplicationsValues) {
  ASSERT_TRUE(app_->ConnectEngine());
  std::u16string text;
  // For an element number the loader's text is the address itself, not the content behind it, so
  // it can be compared with the dialog's address below.
  ASSERT_TRUE(Loader().LoadById(15, text));
  for (const char16_t* pair : kApplicationPairs) {
    EXPECT_NE(text.find(pair), std::u16string::npos) << crt::Utf16ToUtf8(pair);
  }
  EXPECT_EQ(Screens().ShowRemoteContent(15, false), 0);
  const ZmHtm_DlgGoogleAnalytics* dialog = app_->RemoteContent().AnalyticsDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ContentUrl().Str(), text);
  EXPECT_TRUE(IsWindow(dialog->GetSafeHwnd()));
  // The second argument decides only on visibility: with false the window is created but stays
  // hidden.
  EXPECT_FALSE(dialog->IsWindowVisible());
}

TEST_F(RemoteContentScreensAnalyticsTest, EachAnalyticsRequestReplacesTheWindowOfThePreviousOne) {
  ASSERT_TRUE(app_->ConnectEngine());
  ASSERT_EQ(Screens().ShowRemoteContent(15, false), 0);
  // The handle is kept instead of the dialog, because the next request destroys the dialog.
  const HWND first = app_->RemoteContent().AnalyticsDialog()->GetSafeHwnd();
  // Another element and another visibility, so that an old window merely kept or reused would be
  // noticed.
  EXPECT_EQ(Screens().ShowRemoteContent(16, true), 0);
  const ZmHtm_DlgGoogleAnalytics* second = app_->RemoteContent().AnalyticsDialog();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(second->IsWindowVisible());
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 16), 0);
  EXPECT_EQ(second->ContentUrl().Str(), url);
}

TEST_F(RemoteContentScreensAnalyticsTest, TheApplicationsValuesLeaveWithIt) {
  ASSERT_TRUE(app_->ConnectEngine());
  // Engine and values were both there until this line, so the answers below come from the
  // application's end alone.
  app_.reset();
  std::u16string url;
  EXPECT_EQ(BuildIpmRequestUrl(url, 15), kIpmNoEngine);
  // Even with an error the builder fills in its default address, so a caller has to look at the
  // result and not at the text.
  EXPECT_EQ(url, kIpmDefaultUrl);
}

}  // namespace
