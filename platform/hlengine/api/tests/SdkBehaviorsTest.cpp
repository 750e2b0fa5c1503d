/*
 * Checks the ready-made SDK behaviours: that they register under their names with the right event
 * masks, and that the popup kinds open and close as the pointer acts on their owner. The fixture
 * loads a page with one popup inside an owner, a paragraph away from it and an element with no
 * popup. Tests attach a behaviour, simulate input and read the popup state of the list element.
 */
#include "hlengine/SdkBehaviors.h"

#include <cstring>

#include <gtest/gtest.h>

#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestInput.h"

namespace hlengine::testing {
namespace {

class SdkBehaviorsTest : public ::testing::Test {
 protected:
  SdkBehaviorsTest() {
    window_.Load(
        "<html><body><div id='owner'>open<popup id='list'>items</popup></div>"
        "<p id='elsewhere' style='margin-top:200px'>x</p><div id='bare'>no popup</div></body></html>");
  }
  HELEMENT Find(const char16_t* selector) { return window_.Find(selector); }
  void Attach(const char16_t* selector, htmlayout::behavior& behavior) {
    // The behaviour's address is the tag that element_proc gets back, and its own mask picks the
    // events it hears. Detaching needs the same procedure and tag.
    HTMLayoutAttachEventHandlerEx(Find(selector), &htmlayout::event_handler::element_proc, &behavior,
                                  behavior.subscribed_to);
  }
  bool PopupShown() { return htmlayout::dom::element(Find(u"#list")).get_state(STATE_POPUP); }

  EngineWindow window_;
};

TEST_F(SdkBehaviorsTest, EachAnswersToItsSdkNameWithItsMask) {
  htmlayout::popup popup;
  htmlayout::dropdown dropdown;
  htmlayout::hover_click hover;
  htmlayout::path path;
  htmlayout::form_ex form;
  htmlayout::shellicon icon;
  const struct {
    const htmlayout::behavior& behavior;
    const char* name;
    UINT mask;
  } rows[] = {{popup, "popup", HANDLE_MOUSE},
              {dropdown, "dropdown", HANDLE_MOUSE},
              {hover, "hover-popup", HANDLE_MOUSE},
              {path, "path", 0x40},
              {form, "form_ex", 0x100},
              {icon, "shell-icon", 0x40}};
  for (const auto& row : rows) {
    EXPECT_STREQ(row.behavior.name, row.name);
    EXPECT_EQ(row.behavior.subscribed_to, row.mask) << row.name;
    // Compares addresses: the lookup must return this very object, not merely one with the same
    // name.
    EXPECT_EQ(htmlayout::behavior::find(row.name, nullptr), &row.behavior) << row.name;
  }
}

TEST_F(SdkBehaviorsTest, APopupOpensOnClickAndADropdownClosesOnTheNext) {
  htmlayout::popup popup;
  Attach(u"#owner", popup);
  Click(Find(u"#owner"));
  EXPECT_TRUE(PopupShown());
  Click(Find(u"#owner"));
  EXPECT_TRUE(PopupShown()) << "a popup stays open on a second click";

  // The popup behaviour leaves the list open, so it is hidden and the behaviour detached before
  // the dropdown takes over. Otherwise the first click would not start from a closed list, and
  // both behaviours would answer it.
  HTMLayoutHidePopup(Find(u"#list"));
  HTMLayoutDetachEventHandler(Find(u"#owner"), &htmlayout::event_handler::element_proc, &popup);
  htmlayout::dropdown dropdown;
  Attach(u"#owner", dropdown);
  Click(Find(u"#owner"));
  EXPECT_TRUE(PopupShown());
  Click(Find(u"#owner"));
  EXPECT_FALSE(PopupShown());
}

TEST_F(SdkBehaviorsTest, AHoverPopupFollowsThePointer) {
  htmlayout::hover_click hover;
  Attach(u"#owner", hover);
  Hover(Find(u"#owner"));
  EXPECT_TRUE(PopupShown());
  Hover(Find(u"#elsewhere"));
  EXPECT_FALSE(PopupShown());
}

TEST_F(SdkBehaviorsTest, AnElementWithoutPopupIsLeftAlone) {
  htmlayout::popup popup;
  Attach(u"#bare", popup);
  EXPECT_FALSE(htmlayout::popup::PopupOf(Find(u"#bare")).is_valid());
  Click(Find(u"#bare"));
  // The only popup on the page belongs to the other element, so this shows the click did not open
  // that one by mistake.
  EXPECT_FALSE(PopupShown());
}

}  // namespace
}  // namespace hlengine::testing
