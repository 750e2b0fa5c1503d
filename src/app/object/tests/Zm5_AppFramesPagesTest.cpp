// The page commands that open the settings window's pages or a page of the main window.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/texts/MyDevicesUrl.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/SettingsWindow.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/SettingsWindowFixture.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"

namespace {

// Runs page commands through the application's command service and checks where each lands: in a
// settings page, in a page of the main window, or nowhere. A test first makes the window or
// connects the engine, then takes the hook from NoteSettings, which must be in place before a
// command runs, and then compares the noted pages with what it expects.
class Zm5_AppFramesPagesTest : public apptest::SettingsWindowFixture {
 protected:
  void Run(std::u16string_view text) {
    ZmHtm_Command command(text);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command)) << crt::Utf16ToUtf8(text);
  }
};

// The bare command goes first, so the list is still empty when the missing page name is checked;
// the text after the second colon is the page.
TEST_F(Zm5_AppFramesPagesTest, ASettingsPageOpensOnlyWhenNamed) {
  MakeWindow();
  const auto hook = NoteSettings();
  Run(u"app:load_settings_page");
  EXPECT_TRUE(shown_.empty());
  Run(u"app:load_settings_page:settings_about");
  EXPECT_EQ(shown_, std::vector<std::u16string>{u"settings_about"});
}

TEST_F(Zm5_AppFramesPagesTest, TheUpdatePageWithoutAMainWindowOpensNothing) {
  ASSERT_TRUE(app_->ConnectEngine());
  const auto hook = NoteSettings();
  Run(u"app:open_update_page");
  EXPECT_TRUE(shown_.empty());
}

TEST_F(Zm5_AppFramesPagesTest, TheUpdatePageGoesToAnOpenSettingsWindow) {
  MakeWindow();
  // The callback runs the command while the settings window is open, so the update page has to
  // show up in shownAfter_ and not as a second entry of shown_.
  const auto hook = NoteSettings([this] { Run(u"app:open_update_page"); });
  app::OpenSettingsPage(*app_, u"settings_about");
  EXPECT_EQ(shown_, std::vector<std::u16string>{u"settings_about"}) << "no second window";
  EXPECT_EQ(shownAfter_, std::vector<std::u16string>{u"settings_update"});
}

TEST_F(Zm5_AppFramesPagesTest, TheMainWindowsUpdatePageIsReloadedAndAnyOtherOpensTheUpdateSettings) {
  apptest::MainWindowUnderTest& window = OpenWindow();
  const auto hook = NoteSettings();
  ASSERT_TRUE(window.Command(u"load_page:page_update"));
  ASSERT_EQ(window.ContentsPage(), u"page_update");
  // The load_page command above may already have requested this page; without clearing, the search
  // below could succeed with no reload.
  window.requested.clear();
  Run(u"app:open_update_page");
  EXPECT_TRUE(shown_.empty());
  EXPECT_NE(std::find(window.requested.begin(), window.requested.end(), u"res:page_update"), window.requested.end());

  ASSERT_TRUE(window.Command(u"load_page:page_scan"));
  Run(u"app:open_update_page");
  EXPECT_EQ(shown_, std::vector<std::u16string>{u"settings_update"});
}

TEST_F(Zm5_AppFramesPagesTest, TheReputationOpensTheAccountPageOnTheRewardsOfTheDevicesAddress) {
  apptest::MainWindowUnderTest& window = OpenWindow();
  std::u16string address = BuildMyDevicesUrl(apptest::Context(*app_).Core(), false);
  ASSERT_TRUE(address.starts_with(u"https://"));
  Run(u"app:show_reputation");
  EXPECT_EQ(window.ContentsPage(), u"page_account");
  EXPECT_EQ(window.InitPageParam1(), address.substr(8) + u"#rewards") << "without its scheme";
}

}  // namespace
