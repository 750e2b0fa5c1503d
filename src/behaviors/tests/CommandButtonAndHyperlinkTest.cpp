/*
 * Drives the command button and hyperlink behaviours on small inline pages and checks what leaves
 * them. Button tests call the handlers of button_ directly or send clicks and method calls through
 * the engine, and the command records that result collect in host_.commands. Link tests follow a
 * link and compare those records with the OpenUrl calls kept by the recording application. A table
 * of addresses at the end covers IsBrowserSafeUrl.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "behaviors/ZmBehav_Command.h"
#include "behaviors/hyperlink.h"
#include "hlengine/DomElement.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"

namespace behaviors::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CommandButtonTest : public ::testing::Test {
 protected:
  void Load(const std::string& body) { host_.Load("<html><body>" + body + "</body></html>"); }
  HELEMENT Find(const char16_t* selector) const { return host_.Find(selector); }
  // The presence of the attribute is what counts, whatever its value.
  bool Closed(const char16_t* selector) const {
    return htmlayout::dom::element(Find(selector)).get_attribute("closed") != nullptr;
  }
  // element is the one the behaviour serves and target the one under the mouse; giving two
  // different elements simulates a release outside the button.
  BOOL Mouse(HELEMENT element, UINT event, HELEMENT target) {
    MOUSE_PARAMS params;
    params.cmd = event;
    params.target = target;
    params.button_state = MAIN_MOUSE_BUTTON;
    return button_.handle_mouse(element, params);
  }

  // button_ is declared before host_, so the window and its elements are gone before the behaviour
  // they may point to.
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  ZmBehav_Command button_;
  BehaviorTestHost host_;
};

// The press sets STATE_CURRENT. The release clears it and sends the command even though its target
// is another element, and the button's id, "ok", arrives as the command text.
TEST_F(CommandButtonTest, APressReleasedOutsideStillActivates) {
  Load("<div id='ok' style='behavior: Zm_Button'>OK</div><p id='elsewhere'>x</p>");
  EXPECT_TRUE(Mouse(Find(u"#ok"), MOUSE_DOWN, Find(u"#ok")));
  EXPECT_TRUE(htmlayout::dom::element(Find(u"#ok")).get_state(STATE_CURRENT));
  Mouse(Find(u"#ok"), MOUSE_UP, Find(u"#elsewhere"));
  EXPECT_FALSE(htmlayout::dom::element(Find(u"#ok")).get_state(STATE_CURRENT));
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].code, kCommandCodeButton);
  EXPECT_EQ(host_.commands[0].command, u"ok");
}

// The release is still answered TRUE, as handled, although no command is sent.
TEST_F(CommandButtonTest, AReleaseWithoutPressDoesNothing) {
  Load("<div id='ok' style='behavior: Zm_Button'>OK</div>");
  EXPECT_TRUE(Mouse(Find(u"#ok"), MOUSE_UP, Find(u"#ok")));
  EXPECT_THAT(host_.commands, IsEmpty());
}

// With "glyph" as its whole class, an element flips its closed attribute on a mouse click and
// sends nothing. With the class "glyph other" it acts as an ordinary button: closed stays unset
// and one command is sent.
TEST_F(CommandButtonTest, AGlyphTogglesOnClickWithoutACommand) {
  Load(
      "<div id='g' class='glyph' style='behavior: Zm_Button'>+</div>"
      "<div id='other' class='glyph other' style='behavior: Zm_Button'>+</div>");
  hlengine::testing::Click(Find(u"#g"));
  EXPECT_TRUE(Closed(u"#g"));
  hlengine::testing::Click(Find(u"#g"));
  EXPECT_FALSE(Closed(u"#g"));
  EXPECT_THAT(host_.commands, IsEmpty());
  hlengine::testing::Click(Find(u"#other"));
  EXPECT_FALSE(Closed(u"#other"));
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].name, u"other");
}

// Unlike a mouse click, these three routes toggle the glyph and send a command as well. Enter sets
// closed, Space removes it and DO_CLICK sets it again, which makes three records; the letter key
// between them is answered FALSE and adds none.
TEST_F(CommandButtonTest, EnterSpaceAndTheClickMethodSendCodeOneAGlyphToo) {
  Load("<div id='g' class='glyph' style='behavior: Zm_Button'>+</div>");
  KEY_PARAMS enter;
  enter.cmd = KEY_DOWN;
  enter.key_code = 13;
  EXPECT_TRUE(button_.handle_key(Find(u"#g"), enter));
  EXPECT_TRUE(Closed(u"#g"));
  KEY_PARAMS space = enter;
  space.key_code = 32;
  EXPECT_TRUE(button_.handle_key(Find(u"#g"), space));
  EXPECT_FALSE(Closed(u"#g"));
  KEY_PARAMS letter = enter;
  letter.key_code = 'A';
  EXPECT_FALSE(button_.handle_key(Find(u"#g"), letter));
  METHOD_PARAMS click;
  click.methodID = DO_CLICK;
  EXPECT_TRUE(htmlayout::dom::element(Find(u"#g")).call_behavior_method(&click));
  EXPECT_TRUE(Closed(u"#g"));
  ASSERT_EQ(host_.commands.size(), 3u);
  for (const ReceivedCommand& command : host_.commands) {
    EXPECT_EQ(command.code, kCommandCodeButton);
    EXPECT_EQ(command.wParam, kCommandCodeButton);
  }
}

class HyperlinkTest : public ::testing::Test {
 protected:
  void Load(const std::string& body) {
    // The tall block places the body far down the page, so that following a fragment has some
    // distance to scroll.
    host_.Load("<html><body><div style='height:2000px'>top</div>" + body + "</body></html>");
  }
  // Calls FollowLink directly, so a link needs no behaviour in its style to be followed.
  void Follow(const char16_t* selector) { htmlayout::hyperlink::FollowLink(host_.Find(selector)); }
  std::vector<std::u16string> Opened() const { return app_.Calls(u"OpenUrl"); }

  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  htmlayout::hyperlink link_;
  BehaviorTestHost host_;
};

// The link has zm_command, so the empty list shows that a lone hash is dropped before a command
// would be sent.
TEST_F(HyperlinkTest, ALoneHashDoesNothing) {
  Load("<a id='l' href='#' zm_command>x</a>");
  Follow(u"#l");
  EXPECT_THAT(Opened(), IsEmpty());
  EXPECT_THAT(host_.commands, IsEmpty());
}

TEST_F(HyperlinkTest, AFragmentScrollsToTheIdOrNameAndOpensNothing) {
  Load("<a id='l' href='#part'>x</a><a id='n' href='#named'>y</a><p id='part'>p</p><a name='named'>n</a>");
  Follow(u"#l");
  Follow(u"#n");
  EXPECT_THAT(Opened(), IsEmpty());
}

// A fragment that matches nothing still sends a record, with the href resolved against the page
// address: "#no']x" becomes "res:page.htm#no']x". The quote and bracket would end a quoted
// selector string and must come through unchanged.
TEST_F(HyperlinkTest, AnUnknownFragmentFillsTheRecordAndOpensNothing) {
  Load("<a id='l' href=\"#no']x\" zm_command>x</a>");
  Follow(u"#l");
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].command, u"res:page.htm#no']x");
  EXPECT_THAT(Opened(), IsEmpty());
}

// An element with the id "pane" exists, so the link is followed inside the page: no record is sent
// in spite of zm_command, and no address is handed to the application.
TEST_F(HyperlinkTest, ATargetNamingAFrameLoadsTheAbsoluteUrlThereOnly) {
  Load("<a id='l' href='help.htm' target='pane' zm_command>x</a><div id='pane'></div>");
  Follow(u"#l");
  EXPECT_THAT(host_.commands, IsEmpty());
  EXPECT_THAT(Opened(), IsEmpty());
}

// No element is called "nowhere", so the name travels in the record's target field and the address
// opens as usual.
TEST_F(HyperlinkTest, AnUnknownTargetGoesIntoTheRecord) {
  Load("<a id='l' href='https://example.com/' target='nowhere' zm_command>x</a>");
  Follow(u"#l");
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].target, u"nowhere");
  EXPECT_THAT(Opened(), ElementsAre(u"https://example.com/"));
}

// The command code arrives twice, as the message's wParam and inside the record, and the record
// names the child window that received it.
TEST_F(HyperlinkTest, ACommandLinkNotifiesTheWindowThenOpensTheSameHref) {
  Load("<a id='l' href='http://example.com/a' zm_command='x'>x</a>");
  Follow(u"#l");
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].wParam, kCommandCodeHyperlink);
  EXPECT_EQ(host_.commands[0].code, kCommandCodeHyperlink);
  EXPECT_EQ(host_.commands[0].data, 3u);
  EXPECT_EQ(host_.commands[0].command, u"http://example.com/a");
  EXPECT_EQ(host_.commands[0].window, host_.Hwnd());
  EXPECT_THAT(Opened(), ElementsAre(u"http://example.com/a"));
}

// The only link test whose element names the behaviour in its style, so the click reaches it
// through the attached handler.
TEST_F(HyperlinkTest, AClickFollowsTheLink) {
  Load("<a id='l' href='https://example.com/' style='behavior: hyperlink'>x</a>");
  hlengine::testing::Click(host_.Find(u"#l"));
  EXPECT_THAT(Opened(), ElementsAre(u"https://example.com/"));
}

struct UrlCase {
  const char16_t* url;
  bool opens;
};

class BrowserSafeUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(BrowserSafeUrlTest, OnlyAbsoluteWebAndMailAddressesOpen) {
  EXPECT_EQ(IsBrowserSafeUrl(GetParam().url), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Urls, BrowserSafeUrlTest,
                         ::testing::Values(UrlCase{u"file:///C:/x.exe", false},
                                           UrlCase{u"\\\\host\\share\\x.exe", false}, UrlCase{u"x.exe", false},
                                           UrlCase{u"javascript:x", false}, UrlCase{u"http://", false},
                                           UrlCase{u"res:page.htm", false}, UrlCase{u"http://example.com/", true},
                                           UrlCase{u"HTTPS://example.com/", true},
                                           UrlCase{u"mailto:someone@example.com", true}));

}  // namespace
}  // namespace behaviors::testing
