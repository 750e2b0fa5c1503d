/*
 * Checks a link that starts out collapsed and, when pressed, closes its own window and asks the
 * main window for the antivirus settings. Two recording windows stand in for the real ones and
 * write to one shared log, so a test can compare both the commands and their order. ShowLink
 * registers the main window with the application, shows the page beneath it and attaches the
 * behaviour; presses are then passed straight to the handler.
 */
#include "settings/behaviors/ZmBehav_GlobalExclusions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "hlengine/WindowApi.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWnd.h"

namespace {

using htmlayout::dom::element;

// Both windows only record the commands they are given, in one list, so their order shows.
using CommandLog = std::vector<std::u16string>;

// The native window is created in the constructor, so its handle can serve as the parent as soon
// as the object exists. Commands are recorded and reported as taken, without being carried out.
class MainWindow : public CWnd, public ZmHtm_Base {
 public:
  explicit MainWindow(CommandLog& log) : log_(log) {
    CreateEx(0, nullptr, u"main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr);
  }
  ~MainWindow() override { DestroyWindow(); }

  HWND GetHwnd() const override { return m_hWnd; }
  bool HandleHtmlCommand(ZmHtm_Command& command) override {
    log_.push_back(u"main " + command.Text());
    return true;
  }

 private:
  CommandLog& log_;
};

class PageWindow : public ZmHtm_Base {
 public:
  explicit PageWindow(CommandLog& log) : log_(log) {}

  // The markup has to be set before attaching, because no resource name is passed to load it from.
  // The result is 0 on success.
  DWORD Show(std::string_view markup, HWND parent) {
    SetHtmlText(markup);
    return AttachHtml(u"", nullptr, true, parent);
  }
  bool HandleHtmlCommand(ZmHtm_Command& command) override {
    log_.push_back(u"page " + command.Text());
    return true;
  }

 private:
  CommandLog& log_;
};

class ZmBehav_GlobalExclusionsTest : public adaptertest::AdapterTest {
 protected:
  ZmBehav_GlobalExclusionsTest() : AdapterTest(false) {}
  // The application belongs to the base fixture and outlives main_, so its pointer is cleared
  // before the window is destroyed.
  ~ZmBehav_GlobalExclusionsTest() override { app_->m_pMainWnd = nullptr; }

  // The link on a page of its own window, under the main window.
  element ShowLink() {
    app_->m_pMainWnd = &main_;
    EXPECT_EQ(page_.Show("<html><body><div id=link>Global exclusions</div></body></html>", main_.GetSafeHwnd()), 0u);
    element link = FindDescendantById(page_.GetRootElement(), u"link");
    link.attach_event_handler(&htmlayout::event_handler::element_proc, &behavior_, 1023);
    return link;
  }
  // Fills in just the command and the target, and returns whether the behaviour took the event.
  BOOL Mouse(HELEMENT he, UINT cmd) {
    MOUSE_PARAMS params;
    params.cmd = cmd;
    params.target = he;
    return behavior_.handle_mouse(he, params);
  }

  // Declared before the windows, which keep references to it.
  CommandLog log_;
  MainWindow main_{log_};
  PageWindow page_{log_};
  ZmBehav_GlobalExclusions behavior_;
};

TEST_F(ZmBehav_GlobalExclusionsTest, TheLinkIsCollapsedWhenAttached) {
  const element link = ShowLink();
  EXPECT_EQ(std::u16string(link.get_style_attribute("visibility")), u"collapse");
}

TEST_F(ZmBehav_GlobalExclusionsTest, APressClosesItsWindowThenOpensTheAntivirusSettings) {
  const element link = ShowLink();
  EXPECT_TRUE(Mouse(link, MOUSE_DOWN));
  // Closing comes first, so the settings are requested after the page has been told to go.
  EXPECT_EQ(log_, (CommandLog{u"page close", u"main settings:IDR_HTM_DIALOG_SETTINGS:settings_antivirus"}));
}

TEST_F(ZmBehav_GlobalExclusionsTest, OtherMouseEventsAreNotTaken) {
  const element link = ShowLink();
  // With SINKING added, even a press is left alone: it is still on its way down to the target.
  for (const UINT cmd : {UINT{MOUSE_UP}, UINT{MOUSE_MOVE}, UINT{MOUSE_DOWN | SINKING}, UINT{MOUSE_DCLICK}}) {
    EXPECT_FALSE(Mouse(link, cmd)) << cmd;
  }
  EXPECT_TRUE(log_.empty());
}

TEST_F(ZmBehav_GlobalExclusionsTest, APressWithoutWindowsIsStillTaken) {
  // Shown on the base fixture's page, with no main window registered, so neither command has a
  // receiver; the press is taken all the same.
  Show("<div id=link>Global exclusions</div>");
  Find(u"link").attach_event_handler(&htmlayout::event_handler::element_proc, &behavior_, 1023);
  EXPECT_TRUE(Mouse(Find(u"link"), MOUSE_DOWN));
  EXPECT_TRUE(log_.empty());
}

}  // namespace
