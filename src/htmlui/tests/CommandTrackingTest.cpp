/*
 * Checks how the facts about a command, such as its text, verb, element, window and page name,
 * become a tracking event. The tests build these facts by hand and mostly look at the category,
 * which depends on whether the window is the main one and on where the element lies in its page.
 * The last two cover the action and label, and the texts that give no event at all.
 */
#include "htmlui/commands/CommandTracking.h"

#include <gtest/gtest.h>

#include "hlengine/testing/TestPage.h"

namespace {

using hlengine::testing::TestPage;
using htmlui::CommandTrackingFacts;

// Leaving out mainWindow makes it null, so a window given here then counts as some other window;
// the tests of the main window pass the same handle twice.
CommandTrackingFacts Facts(std::u16string_view text, std::u16string_view verb, HELEMENT element = nullptr,
                           HWND window = nullptr, std::u16string_view pageUrl = {}, HWND mainWindow = nullptr) {
  CommandTrackingFacts facts;
  facts.commandText = text;
  facts.verb = verb;
  facts.element = element;
  facts.window = window;
  facts.pageUrl = pageUrl;
  facts.mainWindow = mainWindow;
  return facts;
}

// The marker keeps a missing event apart from an event with an empty category, which is a valid
// result.
std::u16string CategoryOf(const CommandTrackingFacts& facts) {
  const auto event = htmlui::MakeCommandTrackingEvent(facts);
  return event ? event->category : u"<untracked>";
}

// The name comes from the ipm_url attribute on an element around the frame: the first link gives
// banner/x/. Without that attribute the name is left out, and without the class ipm_frame the
// frame is no banner.
TEST(CommandTrackingTest, ABannerIsNamedByItsRemoteUrl) {
  TestPage page(R"(<html><body><div ipm_url="x"><frame class="ipm_frame"><a id=link>go</a></frame></div>
                   <frame class="ipm_frame"><a id=bare>go</a></frame><frame><a id=plain>go</a></frame></body></html>)");
  CommandTrackingFacts facts =
      Facts(u"app:open", u"open", page.Find(u"#link"), page.Window(), u"IDR_HTM_MAIN", page.Window());
  EXPECT_EQ(CategoryOf(facts), u"banner/x/");
  facts.element = page.Find(u"#bare");
  EXPECT_EQ(CategoryOf(facts), u"banner/");
  facts.element = page.Find(u"#plain");
  EXPECT_EQ(CategoryOf(facts), u"page/") << "a plain frame in the main window is no banner";
}

// The same facts are reused with one field changed at a time. The element's place decides between
// menu and tile; otherwise the result is page/ followed by mainContentsPage, which is still empty
// at the first such check.
TEST(CommandTrackingTest, TheMainWindowTellsMenuTileAndPage) {
  TestPage page(R"(<html><body><div id=taskbar><a id=menuitem>m</a></div><div class=tile id=tile>t</div>
                   <a id=other>o</a></body></html>)");
  CommandTrackingFacts facts = Facts(u"app:x", u"x", page.Find(u"#menuitem"), page.Window(), u"", page.Window());
  EXPECT_EQ(CategoryOf(facts), u"menu");
  facts.element = page.Find(u"#tile");
  EXPECT_EQ(CategoryOf(facts), u"tile");
  facts.element = page.Find(u"#other");
  EXPECT_EQ(CategoryOf(facts), u"page/");
  facts.mainContentsPage = u"IDR_HTM_SCAN";
  EXPECT_EQ(CategoryOf(facts), u"page/IDR_HTM_SCAN");
  facts.element = nullptr;
  EXPECT_EQ(CategoryOf(facts), u"") << "without an element the category stays empty";
}

TEST(CommandTrackingTest, OtherWindowsAreDialogsOrPopupsByTheirPageName) {
  TestPage page("<html><body><a>x</a></body></html>");
  struct Case {
    const char16_t* url;
    const char16_t* category;
  };
  // The prefix IDR_HTM_ is cut off, so IDR_HTM_ABOUT gives ABOUT. A name with both words counts as
  // a dialog, one with neither does too, and a name shorter than the prefix leaves nothing after
  // the slash.
  for (const Case& c :
       {Case{u"IDR_HTM_SETTINGS_DIALOG", u"dialog/SETTINGS_DIALOG"}, Case{u"IDR_HTM_SCAN_POPUP", u"popup/SCAN_POPUP"},
        Case{u"IDR_HTM_POPUP_DIALOG", u"dialog/POPUP_DIALOG"}, Case{u"IDR_HTM_ABOUT", u"dialog/ABOUT"},
        Case{u"short", u"dialog/"}}) {
    CommandTrackingFacts facts = Facts(u"dialog:ok", u"ok", page.Find(u"a"), page.Window(), c.url, nullptr);
    EXPECT_EQ(CategoryOf(facts), c.category);
  }
  // Window and main window are both null here, yet this is not taken for the main window, and the
  // popup in the page name has no effect without a window.
  CommandTrackingFacts noWindow = Facts(u"dialog:ok", u"ok", nullptr, nullptr, u"IDR_HTM_SCAN_POPUP", nullptr);
  EXPECT_EQ(CategoryOf(noWindow), u"dialog/");
}

// Of the 70 characters given, 60 remain in the action. The label is the verb as passed in, not
// something read from the text.
TEST(CommandTrackingTest, TheActionIsTheFirstSixtyCharactersAndTheLabelTheVerb) {
  const std::u16string text(70, u'a');
  const auto event = htmlui::MakeCommandTrackingEvent(Facts(text, u"verb"));
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->kind, 1);
  EXPECT_EQ(event->action, std::u16string(60, u'a'));
  EXPECT_EQ(event->label, u"verb");
}

TEST(CommandTrackingTest, CommandSequencesAreNotTracked) {
  EXPECT_FALSE(htmlui::MakeCommandTrackingEvent(Facts(u"{app:a}{app:b}", u"")).has_value());
  // An opening brace alone does not make a sequence, so this text is tracked.
  EXPECT_TRUE(htmlui::MakeCommandTrackingEvent(Facts(u"{app:a", u"")).has_value());
}

}  // namespace
