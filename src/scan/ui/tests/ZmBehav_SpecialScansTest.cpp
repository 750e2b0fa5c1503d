// The special-scan list and the screen-saver scan's toaster over the simulated engine: when the list shows, which
// settings its entries open, and the verdict and results of the toaster.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/testing/TestInput.h"
#include "pages/testing/PageTest.h"
#include "scan/ScanTasks.h"
#include "scan/ui/ZmBehav_SpecialScanList.h"
#include "scan/ui/ZmBehav_SsaverScanPopup.h"
#include "scan/ui/tests/RecordingPageHost.h"
#include "scan/ui/tests/RecordingToasterHost.h"

namespace {

// The buttons share one id, so the command's name cannot tell the entries apart and the enclosing
// box has to. The explorer's button sits one level deeper than the others, which makes sure the
// box is found from further down too.
constexpr char kList[] =
    "<div id='special' style='behavior: ZmBehav_SpecialScanList'>"
    "<div class='simple_box ssaver' image_id='ssaver'><button id='settings'>s</button></div>"
    "<div class='simple_box explorer'><div><button id='settings'>s</button></div></div>"
    "<div class='simple_box smart'><button id='settings'>s</button></div></div>";

class ZmBehav_SpecialScansTest : public pagetest::PageTest<apptest::ContextApp> {
 protected:
  ZmBehav_SpecialScansTest() {
    ConnectEngine(pagetest::kLog);
    UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
    // The host takes over the application's core and log only after ConnectEngine, so it works on
    // the same engine as the page.
    pageHost_.core = app_.core;
    pageHost_.log = app_.log;
    auto list = std::make_unique<ZmBehav_SpecialScanList>(app_, pageHost_);
    // Kept so that a test can call the list directly; ownership passes to the application on the
    // next line.
    list_ = list.get();
    app_.LinkGlobalBehavior(std::move(list));
    app_.LinkGlobalBehavior(std::make_unique<ZmBehav_SsaverScanPopup>(app_, toasterHost_));
  }
  // The hosts are members of this class and go before the base fixture's window would, so the
  // window is destroyed while they still exist.
  ~ZmBehav_SpecialScansTest() override { DestroyWindow(window_.GetHwnd()); }

  // The image stands for the whole task: the list treats a scan as known to the engine when its
  // image property has a value.
  void SetImage(const char16_t* task, const char16_t* image) const {
    ASSERT_EQ(engine_.Core().SetTaskPropertyString(task, settings_keys::kTaskImage, image), 0u);
  }
  void Store(const std::u16string& url, const std::u16string& value) const {
    ASSERT_EQ(engine_.Core().SetPropertyString(url.c_str(), value.c_str()), 0u);
  }
  // The screen-saver scan's toaster for session 7, whose items the test gives.
  void OpenToaster(const char16_t* items, const char* initParam = " init_param='7'") {
    // The items must be stored first, because the toaster works out its verdict while the page is
    // being attached. The session number here has to match the one in the default init_param.
    Store(u"zemrocfg://enginesim/SessionItems/7", items);
    // The parameter is pasted into the body tag as it stands, with its own leading space. An empty
    // one leaves the tag without init_param, and the toaster then has no session.
    window_.SetHtmlText(std::string("<html><body id='body'") + initParam +
                        "><div id='popup_ssaver_scan' style='behavior: ZmBehav_SsaverScanPopup'><b>Night scan</b>"
                        "<div id='verdict'></div><button id='fix_now'>Show results</button></div></body></html>");
    // No address is given, so the window shows the text set just above.
    ASSERT_EQ(window_.AttachHtml(u"", nullptr, true, owner_), 0u);
  }

  scantest::RecordingPageHost pageHost_;
  scantest::RecordingToasterHost toasterHost_;
  ZmBehav_SpecialScanList* list_ = nullptr;
};

TEST_F(ZmBehav_SpecialScansTest, TheListShowsWhileTheEngineKnowsTheScreenSaverOrTheExplorerScan) {
  const struct {
    const char* what;
    const char16_t* screenSaverImage;
    const char16_t* explorerImage;
    bool hidden;
  } rows[] = {
      {"neither", u"", u"", true},
      {"the screen-saver scan", u"ssaver", u"", false},
      {"the explorer scan", u"", u"menu", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SetImage(kScreenSaverScanTaskId, row.screenSaverImage);
    SetImage(kExplorerScanTaskId, row.explorerImage);
    // The page is loaded again for each row, since the list settles its visibility as it is
    // attached.
    Show(kList);
    EXPECT_EQ(Attribute("#special", "hidden") != u"<absent>", row.hidden);
    // The entries get their task ids in all three rows, even when the list as a whole is hidden.
    EXPECT_EQ(Attribute(".ssaver", "guid"), kScreenSaverScanTaskId);
    EXPECT_EQ(Attribute(".explorer", "guid"), kExplorerScanTaskId);
    EXPECT_EQ(Attribute(".smart", "guid"), kSmartScanVirusTaskId);
  }
}

// Each entry opens its settings page, the screen saver's in its own dialog; the command still goes on to the
// window.
TEST_F(ZmBehav_SpecialScansTest, SettingsOpenTheEntrysPage) {
  SetImage(kScreenSaverScanTaskId, u"ssaver");
  Show(kList);
  const struct {
    const char* entry;
    std::u16string dialog;
  } rows[] = {
      {".ssaver #settings",
       u"|ssaver|settings_scan|" + std::u16string(kScreenSaverScanTaskId) + u"|IDR_HTM_DIALOG_SETTINGS_SSAVER"},
      {".explorer #settings",
       u"|special_scan|settings_scan|" + std::u16string(kExplorerScanTaskId) + u"|IDR_HTM_DIALOG_SETTINGS_TASK"},
      {".smart #settings",
       u"|special_scan|settings_scan|" + std::u16string(kSmartScanVirusTaskId) + u"|IDR_HTM_DIALOG_SETTINGS_TASK"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.entry);
    // The whole record is compared, so a dialog left from the previous entry would count as a
    // second one.
    pageHost_.dialogs.clear();
    // The list itself is the element that receives the command and the button is its source. Only
    // the button differs between rows, so it alone must lead to the right task id and dialog.
    EXPECT_FALSE(list_->OnCommand(u"settings", Find("#special"), Find(row.entry))) << "left to the window";
    EXPECT_EQ(pageHost_.dialogs, std::vector<std::u16string>{row.dialog});
  }
}

// Detections outweigh nothing here, as each row brings one kind of item. With nothing found or
// failed the body gets no status at all, as opposed to a status that says all is well.
TEST_F(ZmBehav_SpecialScansTest, TheScreenSaverToasterShowsAVerdictOnlyWhenSomethingWasFoundOrFailed) {
  const struct {
    const char* what;
    const char16_t* items;
    const char16_t* status;
    const char* alarm;
    const char16_t* text;
  } rows[] = {
      {"detections", u"1;0;0;0;C:\\a.exe;Win32:Evil", u"high_alert", "high_alarm", u"THREATS WERE FOUND"},
      {"errors", u"3;5;0;0;C:\\a.sys;", u"low_alert", "low_alarm", u"SOME FILES COULD NOT BE SCANNED"},
      {"clean", u"", u"<absent>", nullptr, u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OpenToaster(row.items);
    EXPECT_EQ(Attribute("#body", "status"), row.status);
    EXPECT_EQ(Text("#verdict"), row.text);
    // Both alarms are looked at in every row. For the errors row low_alarm must be present and
    // high_alarm missing, so a page that set both would fail.
    for (const char* alarm : {"high_alarm", "low_alarm"}) {
      EXPECT_EQ(Attribute("#verdict", alarm) != u"<absent>", row.alarm != nullptr && std::string(row.alarm) == alarm);
    }
  }
}

TEST_F(ZmBehav_SpecialScansTest, TheScreenSaverToastersButtonClosesItAndOpensTheSessionsResults) {
  OpenToaster(u"1;0;0;0;C:\\a.exe;Win32:Evil");
  hlengine::testing::Click(Find("#fix_now"));
  // One close is expected, then one request for results made of the verdict's word and the
  // session, here "show_vir_found|7".
  EXPECT_EQ(toasterHost_.closes, (std::vector<std::pair<bool, UINT>>{{false, 0}}));
  EXPECT_EQ(toasterHost_.results, std::vector<std::u16string>{u"show_vir_found|7"});
}

// The items are still stored under session 7, but the page has nothing that points to them. The
// button must then leave the toaster open as well as open no results.
TEST_F(ZmBehav_SpecialScansTest, AScreenSaverToasterWithoutSessionShowsAndOpensNothing) {
  OpenToaster(u"1;0;0;0;C:\\a.exe;Win32:Evil", "");
  EXPECT_EQ(Attribute("#body", "status"), u"<absent>");
  hlengine::testing::Click(Find("#fix_now"));
  EXPECT_TRUE(toasterHost_.closes.empty());
  EXPECT_TRUE(toasterHost_.results.empty());
}

}  // namespace
