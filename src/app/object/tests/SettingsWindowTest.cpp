// The settings window as the tray's "about" and other parts of the program open it on one of its pages.

#include "app/object/SettingsWindow.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/tests/SettingsWindowFixture.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"
#include "window/Input.h"

namespace {

class SettingsWindowTest : public apptest::SettingsWindowFixture {
 protected:
  // Members are built before this body runs, so window_ is complete when its address goes to the
  // application.
  SettingsWindowTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    app_->m_pMainWnd = &window_;
  }
  // window_ is destroyed right after this body, while app_ belongs to the base fixture and lives
  // longer. Clearing the pointer first keeps the application from holding the address of a dead
  // window.
  ~SettingsWindowTest() override { app_->m_pMainWnd = nullptr; }

  // The page whose entry of the column is marked current.
  static std::u16string MarkedPage(const ZmDlg_Settings& settings) {
    // Gives the entry's whole command, such as "frame:load_page:settings_scan", not the bare page
    // name, and an empty string when no entry is marked or the marked one has no command.
    const htmlayout::dom::element current = settings.GetRootElement().find_first(u".sub[cur]");
    const char16_t* command = current.is_valid() ? current.get_attribute("zm_command") : nullptr;
    return command != nullptr ? command : u"";
  }

  // A mouse click on the middle of the column's entry for `page`, as the user's would arrive.
  static void ClickSubPage(const ZmDlg_Settings& settings, const std::u16string& page) {
    // Entries are found by their command, so settings_scan looks for the .sub element whose
    // zm_command is "frame:load_page:settings_scan".
    const htmlayout::dom::element entry =
        settings.GetRootElement().find_first((u".sub[zm_command=\"frame:load_page:" + page + u"\"]").c_str());
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(entry.is_valid()) << crt::Utf16ToUtf8(page);
    RECT box{};
    // The box is measured from the root element's corner, the origin the click's coordinates use
    // too. An entry from 10 to 110 across is clicked at 60.
    ASSERT_EQ(HTMLayoutGetElementLocation(entry, &box, ROOT_RELATIVE | BORDER_BOX), HLDOM_OK);
    ASSERT_TRUE(window::ClickAt(settings.GetHwnd(), {(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
    // Serves the messages still queued after the click, so callers can look at the new page as
    // soon as this returns.
    win32::testing::DispatchPending();
  }

  // Built from the base fixture's frame host and logo, which exist before this member and outlive
  // it.
  apptest::MainWindowUnderTest window_{frameHost_.get(), *customLogo_};
};

// The null result beforehand shows that the page noted afterwards belongs to a window this call
// opened. The hook has to be in place before the call, as it notes the page and ends the window.
TEST_F(SettingsWindowTest, WithoutASettingsWindowOneOpensOnThePage) {
  EXPECT_EQ(app::FindSettingsWindow(*app_), nullptr);
  const auto hook = NoteSettings();
  app::OpenSettingsPage(*app_, u"settings_about");
  EXPECT_EQ(shown_, std::vector<std::u16string>{u"settings_about"});
}

TEST_F(SettingsWindowTest, AWindowOpenedOnAPageMarksThatPagesEntryCurrent) {
  std::u16string marked;
  // The window exists just while this callback runs, because the hook ends it straight afterwards.
  // The marked entry is therefore copied out and compared once the call has returned.
  const auto hook = NoteSettings([&] {
    marked = MarkedPage(*dynamic_cast<ZmDlg_Settings*>(ZmHtm_Base::FromHwnd(app::FindSettingsWindow(*app_))));
  });
  app::OpenSettingsPage(*app_, u"settings_scan");
  EXPECT_EQ(marked, u"frame:load_page:settings_scan");
}

// The second request is made from inside the first window's callback, while that window is still
// open. Had it opened another window, the hook would have run again and shown_ would hold two
// pages. Instead the one window starts on settings_about and ends on settings_update.
TEST_F(SettingsWindowTest, AnOpenSettingsWindowLoadsThePageAndNoSecondOneOpens) {
  HWND found = nullptr;
  const auto hook = NoteSettings([&] {
    found = app::FindSettingsWindow(*app_);
    app::OpenSettingsPage(*app_, u"settings_update");
  });
  app::OpenSettingsPage(*app_, u"settings_about");
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(shown_, std::vector<std::u16string>{u"settings_about"}) << "one window only";
  EXPECT_EQ(shownAfter_, std::vector<std::u16string>{u"settings_update"});
  EXPECT_EQ(app::FindSettingsWindow(*app_), nullptr) << "the window is gone again";
}

TEST_F(SettingsWindowTest, AClickOnAnEntryOfTheColumnShowsItsPageAndMarksItCurrent) {
  const struct {
    const char16_t* page;
    // An element only that page has.
    const char16_t* element;
  } rows[] = {
      {u"settings_scan", u"scan_archives"},
      {u"settings_languages", u"language_combo"},
      {u"settings_general", u"owner_name"},
      {u"settings_about", u"program_version_current"},
  };
  // All rows run in one window, each click starting from the page the row before it left. The
  // window opens on settings_general, but that page is the third row, so its click is a real
  // change of page as well.
  const auto hook = NoteSettings([&] {
    auto& settings = *dynamic_cast<ZmDlg_Settings*>(ZmHtm_Base::FromHwnd(app::FindSettingsWindow(*app_)));
    for (const auto& row : rows) {
      const std::string page = crt::Utf16ToUtf8(row.page);
      ClickSubPage(settings, row.page);
      EXPECT_EQ(settings.ContentsPage(), row.page) << page;
      // The search starts at the contents element, so an element of the same id elsewhere in the
      // window cannot satisfy the check.
      const htmlayout::dom::element contents = settings.GetElementW(u"contents");
      EXPECT_TRUE(contents.find_first((std::u16string(u"#") + row.element).c_str()).is_valid()) << page;
      EXPECT_EQ(MarkedPage(settings), u"frame:load_page:" + std::u16string(row.page)) << page;
    }
  });
  app::OpenSettingsPage(*app_, u"settings_general");
  // One noted page means the four clicks loaded their pages into the same window.
  EXPECT_EQ(shown_.size(), 1u);
}

// A window manager shows the window's text as its title, and the page's caption shows the same.
TEST_F(SettingsWindowTest, TheSettingsWindowCarriesTheTitleItsCaptionShows) {
  std::u16string windowText;
  std::u16string caption;
  const auto hook = NoteSettings([&] {
    const HWND window = app::FindSettingsWindow(*app_);
    // The call gets the buffer's full 64 characters as its limit, terminator included, so a longer
    // title would arrive cut off.
    char16_t text[64] = {};
    GetWindowTextW(window, text, 64);
    windowText = text;
    caption = ZmHtm_Base::FromHwnd(window)->GetElementW(u"title").text();
  });
  app::OpenSettingsPage(*app_, u"settings_general");
  EXPECT_EQ(windowText, u"Settings");
  EXPECT_EQ(caption, u"Settings");
}

// A check box of the alerts' mail server is drawn as a box, not stretched to the width of the text fields.
TEST_F(SettingsWindowTest, TheMailServersCheckBoxIsABoxBesideItsLabel) {
  // Both rectangles start empty and are filled inside the callback, since the elements are gone
  // once the window ends. The lower bound on the check box's width keeps an unmeasured box, 0
  // wide, from passing as a narrow one.
  RECT box{};
  RECT field{};
  const auto hook = NoteSettings([&] {
    auto& settings = *dynamic_cast<ZmDlg_Settings*>(ZmHtm_Base::FromHwnd(app::FindSettingsWindow(*app_)));
    // The mail server's fields are looked up in the contents element, so their page has to be
    // loaded before they can be measured.
    ClickSubPage(settings, u"settings_alerts");
    const htmlayout::dom::element contents = settings.GetElementW(u"contents");
    HTMLayoutGetElementLocation(contents.find_first(u"#smtp_auth"), &box, ROOT_RELATIVE | BORDER_BOX);
    HTMLayoutGetElementLocation(contents.find_first(u"#smtp_from"), &field, ROOT_RELATIVE | BORDER_BOX);
  });
  app::OpenSettingsPage(*app_, u"settings_general");
  // Comparing with a text field shows that the check box is narrow by itself and not because the
  // whole page was laid out narrow.
  EXPECT_GT(field.right - field.left, 150) << "the text fields keep their width";
  EXPECT_GT(box.right - box.left, 0);
  EXPECT_LT(box.right - box.left, 30) << "a check box, not a field";
}

}  // namespace
