// The blocked-threat alert on the program's own page, run modally in the application's loop against the
// simulated engine; a picture of the filled page stays in the build folder.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "engine/interfaces/AlertQuestionRecords.h"
#include "hlengine/EventTypes.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/alerts/AlertTexts.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";
constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";

// Looks at the page once it is filled, keeps its picture and clicks OK.
class PressedAlert : public ZmDlg_Alert {
 public:
  using ZmDlg_Alert::ZmDlg_Alert;

  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = ZmDlg_Alert::OnDocumentComplete(uid);
    for (const char16_t* id : {u"object", u"infection", u"process", u"action", u"submit", u"ok"}) {
      if (!GetElementW(id).is_valid()) {
        missing.push_back(id);
      }
    }
    infection = GetElementW(u"infection").text();
    options = GetElementW(u"action").find_all(u"option").size();
    return answer;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The modal loop shows the window once it is idle; the picture is taken at its first idle turn after that.
    if (message == WM_KICKIDLE && pictures.empty() && ::IsWindowVisible(GetSafeHwnd())) {
      pictures = window::ScreenshotAll((fs::path(ZM_TEST_PICTURES) / "alert").string());
      GetElementW(u"ok").post_event(BUTTON_CLICK);
    }
    return ZmDlg_Alert::WindowProc(message, wParam, lParam);
  }

  std::vector<std::u16string> missing;
  std::u16string infection;
  size_t options = 0;
  std::vector<std::string> pictures;
};

class ZmDlg_AlertPageTest : public apptest::Zm5_AppFixture {
 protected:
  ZmDlg_AlertPageTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    for (const auto& [module, packed] :
         {std::pair{kCommonModule, ZM_COMMON_MODULE}, std::pair{kLanguageModule, ZM_LANGUAGE_MODULE}}) {
      fs::path host;
      EXPECT_EQ(machine::MapWindowsPath(module, host), 0u);
      fs::create_directories(host.parent_path());
      fs::copy_file(packed, host, fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
    EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
    fs::remove_all(fs::path(ZM_TEST_PICTURES) / "alert");
  }
  ~ZmDlg_AlertPageTest() override {
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    app_.reset();
    win32::testing::DiscardPending();
  }
};

TEST_F(ZmDlg_AlertPageTest, TheBlockedThreatPageIsFilledPicturedAndAnswered) {
  ZmScanRecord scan;
  ZmBlockedThreatQuestion question;
  question.itemFlags = kBlockedChestOffered;
  question.scan = &scan;
  AlertTexts texts;
  texts.object = u"C:\\Users\\Public\\hhohooo.exe";
  texts.detectionName = u"Win32:Test-A";
  texts.path = u"C:\\Windows\\explorer.exe";
  PressedAlert alert(kAlertBlockedThreat, &question, &texts);
  EXPECT_EQ(alert.DoModalPage(u"IDR_HTM_DIALOG_ALERT_VIR_FOUND"), IDOK);
  EXPECT_TRUE(alert.missing.empty());
  EXPECT_EQ(alert.infection, u"Win32:Test-A");
  EXPECT_EQ(alert.options, 5u) << "no connection to abort, no complete cleaning, no blocking";
  EXPECT_EQ(question.actionCode, 0x6000000) << "the page preselects the chest";
  EXPECT_FALSE(alert.pictures.empty());
}

}  // namespace
