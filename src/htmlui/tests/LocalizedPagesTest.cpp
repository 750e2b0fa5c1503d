/*
 * Checks how a shown page gets its texts: an element with an IDS number takes that string from the
 * language module, a bound setting then replaces the text, and the edit context menu is localised
 * once more when it opens. The last tests cover the dialog bar, which is prepared on a page
 * without a window of its own. The fixture loads the language module before a test shows its page,
 * because the strings come from that shared module.
 */
#include <string>

#include <gtest/gtest.h>

#include "SettingsPageTestSupport.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/dialogs/ZmHtm_DialogBar.h"
#include "win32/WindowStyles.h"

namespace {

using htmlui::testing::SettingsPageTest;
using htmlui::testing::TestHtmlWindow;

// Both items carry the same IDS, so once a test has overwritten them, a difference between their
// texts can only come from which menu was opened.
constexpr char kEditMenus[] =
    "<html><head><style>#edit { context-menu: selector(#behavior_edit_menu) }"
    " #other { context-menu: selector(#other_menu) }</style></head><body>"
    "<div id=edit>edit</div><div id=other>other</div>"
    "<menu id=behavior_edit_menu><li id=copy IDS=201>copy</li></menu>"
    "<menu id=other_menu><li id=paste IDS=201>paste</li></menu></body></html>";

// Pages of windows with the fixtures' language module: 201 is "Protection".
class LocalizedPagesTest : public SettingsPageTest {
 protected:
  // The module has to lie in the program folder before Load looks for it by its relative name.
  LocalizedPagesTest() {
    std::filesystem::create_directories(programFolder_ / "1033");
    Install(std::filesystem::path(ZM_HTMLUI_TEST_MODULES) / "language.dll", "1033/UILangRes.dll");
    htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
  }

  TestHtmlWindow window_;
};

TEST_F(LocalizedPagesTest, ALoadedPageIsLocalisedBeforeItsBoundValuesAreShown) {
  SetSetting(u"zemro5/Common/Name", u"from the setting");
  window_.Show(
      "<html><body><span id=plain IDS=201>old</span>"
      "<div id=bound IDS=201 RW=\"text:zemro5/Common/Name\">old</div></body></html>",
      MainHwnd());
  EXPECT_EQ(window_.GetElementW(u"plain").text(), u"Protection");
  EXPECT_EQ(window_.GetElementW(u"bound").text(), u"from the setting");
}

TEST_F(LocalizedPagesTest, OnlyTheEditMenuIsLocalisedAgainWhenItOpens) {
  // The window's own answers to behaviour events, which the recording window replaces.
  ZmHtm_Base window;
  window.SetHtmlText(kEditMenus);
  window.AttachHtml(u"", nullptr, true, MainHwnd());
  // Loading has already localised both items. Overwriting them makes a later "Protection" the work
  // of the menu that opened.
  for (const char16_t* item : {u"copy", u"paste"}) {
    window.GetElementW(item).set_text(u"changed");
  }
  hlengine::testing::RightClick(window.GetElementW(u"edit"));
  hlengine::testing::RightClick(window.GetElementW(u"other"));
  EXPECT_EQ(window.GetElementW(u"copy").text(), u"Protection");
  EXPECT_EQ(window.GetElementW(u"paste").text(), u"changed");
}

TEST_F(LocalizedPagesTest, ADialogBarElementGetsNoWindowAndTheBarIsGone) {
  // Counted before the page is shown, so a window registered during loading would appear as a
  // difference.
  const size_t windows = app_->HtmlWindows().size();
  window_.Show("<html><body><div id=bar type=ZmHtm_DialogBar></div></body></html>", MainHwnd());
  const htmlayout::dom::element bar = window_.GetElementW(u"bar");
  EXPECT_EQ(bar.get_attribute("p"), nullptr);
  EXPECT_EQ(GetWindow(window_.GetHwnd(), GW_CHILD), nullptr);
  EXPECT_EQ(app_->HtmlWindows().size(), windows);
}

TEST_F(LocalizedPagesTest, ADialogBarIsPreparedOnItsHostWithoutAWindow) {
  window_.Show("<html><body><div id=bar></div></body></html>", MainHwnd());
  const htmlayout::dom::element element = window_.GetElementW(u"bar");
  const ZmHtm_DialogBar bar(element, window_);
  EXPECT_EQ(bar.Prepare(), nullptr);
  EXPECT_EQ(bar.GetSafeHwnd(), nullptr);
  EXPECT_EQ(bar.m_pParentWnd->GetSafeHwnd(), window_.GetHwnd());
  EXPECT_EQ(bar.WindowFlags(), 0u);
  EXPECT_EQ(static_cast<HELEMENT>(bar.HostedElement()), static_cast<HELEMENT>(element));
  EXPECT_EQ(&bar.Host(), &window_);
}

}  // namespace
