/*
 * Tests how access keys are assigned to controls, shown, typed and hidden. The first fixture
 * attaches the behaviour straight to a loaded page's root and a click recorder to the elements
 * with an id, then drives it with key messages and a clock that the test moves. The second
 * registers the behaviour with an application object, so that the functions taking a window handle
 * can find it. Results are read back from the accesskey attribute, the behaviour's two flags and
 * the recorded clicks.
 */
#include "htmlui/accessibility/accesskeys.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hlengine/EventApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/accessibility/HideAccessKeys.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "win32/testing/MessagePump.h"

namespace {

using hlengine::testing::EngineWindow;
using htmlayout::dom::element;

constexpr UINT kAlt = 18;
constexpr UINT kEscape = 27;

// Remembers the ids of the elements the engine's click method reached, and whether one had tab focus then.
class ClickRecorder : public htmlayout::event_handler {
 public:
  ClickRecorder() : event_handler(HANDLE_METHOD_CALL) {}
  BOOL on_method_call(HELEMENT he, UINT methodId, METHOD_PARAMS*) override {
    if (methodId == DO_CLICK) {
      const element clicked(he);
      clicked_.emplace_back(clicked.get_attribute("id"));
      // The state is read during the click itself, since focus set later would look the same once
      // the click is over.
      hadTabFocus_.push_back((clicked.get_state() & STATE_TABFOCUS) != 0);
    }
    // FALSE leaves the call unhandled, so recording does not take the click away from the control.
    return FALSE;
  }
  std::vector<std::u16string> clicked_;
  std::vector<bool> hadTabFocus_;
};

class AccessKeysTest : public ::testing::Test {
 protected:
  void Load(const std::string& body) {
    window_.Load("<html><body>" + body + "</body></html>");
    root_ = element(window_.Root());
    HTMLayoutAttachEventHandlerEx(root_, &htmlayout::event_handler::element_proc, &keys_, keys_.subscribed_to);
    // Needs the page to be loaded already, and covers only elements that carry an id; clicks on
    // others go unrecorded.
    for (const element& candidate : root_.find_all(u"[id]")) {
      HTMLayoutAttachEventHandlerEx(candidate, &htmlayout::event_handler::element_proc, &clicks_, HANDLE_METHOD_CALL);
    }
  }
  // Tells a missing attribute, "(none)", from an empty one. Empty means that the assignment looked
  // at the control and gave it no key.
  std::u16string Key(const char16_t* id) {
    const char16_t* key = element(window_.Find(std::u16string(u"#") + id)).get_attribute("accesskey");
    return key == nullptr ? u"(none)" : key;
  }
  void KeyDown(UINT key) { SendKey(key, KEY_DOWN); }
  void KeyUp(UINT key) { SendKey(key, KEY_UP); }
  // Both directions are sent as system key messages, the kind Windows uses for Alt.
  void SendKey(UINT key, UINT command) {
    SendMessageW(window_.Hwnd(), command == KEY_DOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP, key, 0);
  }
  // Moving the clock only makes a timer due; its message must also be dispatched before the effect
  // can be seen.
  void Advance(uint64_t milliseconds) {
    window_.Clock().Advance(milliseconds);
    win32::testing::DispatchPending();
  }

  EngineWindow window_;
  accesskeys keys_;
  ClickRecorder clicks_;
  element root_;
};

std::string Labelled(const std::string& label, const std::string& id) {
  return "<div><span>" + label + "</span><widget type='checkbox' id='" + id + "'/></div>";
}

// "Scan now" takes S. "Settings" finds its only initial used and falls back to its next letter, E.
// "Scan again" also finds S used, but its second word still offers the initial A.
TEST_F(AccessKeysTest, WordInitialsComeFirstThenAnyFreeLetterOfTheText) {
  Load(Labelled("Scan now", "scan") + Labelled("Settings", "settings") + Labelled("Scan again", "again"));
  keys_.AssignAccessKeys(root_);
  EXPECT_EQ(Key(u"scan"), u"S");
  EXPECT_EQ(Key(u"settings"), u"E");
  EXPECT_EQ(Key(u"again"), u"A");
  EXPECT_TRUE(keys_.IsActive());
}

// A dash offers no letter, so each control takes the next free key: c0 to c25 get the 26 letters,
// c26 to c35 the ten digits, and the 37th control, c36, is left with an empty key.
TEST_F(AccessKeysTest, AfterTheLettersComeTheDigitsThenNoKey) {
  std::string body;
  for (int n = 0; n < 37; ++n) {
    body += Labelled("-", "c" + std::to_string(n));
  }
  Load(body);
  keys_.AssignAccessKeys(root_);
  EXPECT_EQ(Key(u"c0"), u"A");
  EXPECT_EQ(Key(u"c25"), u"Z");
  EXPECT_EQ(Key(u"c26"), u"0");
  EXPECT_EQ(Key(u"c35"), u"9");
  EXPECT_EQ(Key(u"c36"), u"");
}

TEST_F(AccessKeysTest, ExcludedControlsKeepAnEmptyKey) {
  Load(
      "<span>Progress</span><progress id='progress'/>"
      "<span>Slider</span><widget type='slider' id='slider'/>"
      "<span>Drop</span><button role='dropdown' id='dropdown'>v</button>"
      "<div class='list'><div><div><div><span>Deep</span><widget type='checkbox' id='deep'/></div></div></div></div>"
      "<span>Opted out</span><widget type='checkbox' no_access_key id='optout'/>"
      "<span>Kept</span><widget type='checkbox' id='kept'/>");
  keys_.AssignAccessKeys(root_);
  for (const char16_t* id : {u"dropdown", u"deep", u"optout"}) {
    // The id is narrowed character by character for the failure message, which works because these
    // ids are ASCII.
    EXPECT_EQ(Key(id), u"") << std::string(id, id + std::u16string_view(id).size());
  }
  EXPECT_EQ(Key(u"kept"), u"K");
}

// The text field finds its label in the cell before it, and the check box in the span before it.
// The radio button follows a control without text and takes R from its own content. The last check
// box has neither a label nor text, so its key stays empty.
TEST_F(AccessKeysTest, LabelsComeFromThePreviousCellOrSiblingAndControlsLabelThemselves) {
  Load(
      "<table><tr><td><span>Name</span></td><td><input id='name'/></td></tr></table>"
      "<div><span>Other</span><widget type='checkbox' id='sibling'/></div>"
      "<div><widget type='checkbox' id='first'/><widget type='radio' id='second'>Radio</widget></div>"
      "<div><widget type='checkbox' id='alone'/></div>");
  keys_.AssignAccessKeys(root_);
  EXPECT_EQ(Key(u"name"), u"N");
  EXPECT_EQ(Key(u"sibling"), u"O");
  EXPECT_EQ(Key(u"second"), u"R");
  EXPECT_EQ(Key(u"alone"), u"");
}

// Keys are assigned at once on Alt down, while the marks wait: hidden at 499 ms, shown at 500.
// Releasing Alt leaves them up. The second press changes nothing until its release, which switches
// both modes off.
TEST_F(AccessKeysTest, AltAssignsAndTheMarksFollowHalfASecondLater) {
  Load(Labelled("Scan now", "scan"));
  KeyDown(kAlt);
  EXPECT_TRUE(keys_.IsActive());
  EXPECT_EQ(Key(u"scan"), u"S");
  Advance(499);
  EXPECT_FALSE(keys_.IsVisible());
  Advance(1);
  EXPECT_TRUE(keys_.IsVisible());
  KeyUp(kAlt);
  EXPECT_TRUE(keys_.IsVisible());
  KeyDown(kAlt);
  EXPECT_TRUE(keys_.IsVisible());
  KeyUp(kAlt);
  EXPECT_FALSE(keys_.IsActive());
  EXPECT_FALSE(keys_.IsVisible());
}

TEST_F(AccessKeysTest, EscapeHidesTheMarksAndIsConsumed) {
  Load(Labelled("Scan now", "scan"));
  KeyDown(kAlt);
  Advance(500);
  KeyUp(kAlt);
  // A true result means the page consumed the key press, so Escape does nothing further while the
  // marks are up.
  EXPECT_TRUE(hlengine::testing::KeyPress(window_.Hwnd(), kEscape));
  EXPECT_FALSE(keys_.IsActive());
  EXPECT_FALSE(keys_.IsVisible());
}

TEST_F(AccessKeysTest, TypedLowerCaseLetterClicksItsControlAndHidesTheMarks) {
  Load(Labelled("Scan now", "scan") + Labelled("Settings", "settings"));
  KeyDown(kAlt);
  Advance(500);
  KeyUp(kAlt);
  // The assigned key is an upper-case S, so the match ignores case. Settings also begins with S
  // but was given E, which is why only one click is expected.
  hlengine::testing::TypeText(window_.Hwnd(), u"s");
  EXPECT_EQ(clicks_.clicked_, std::vector<std::u16string>{u"scan"});
  EXPECT_FALSE(keys_.IsActive());
}

TEST_F(AccessKeysTest, DropDownGetsTabFocusBeforeItsClick) {
  Load("<span>Choice</span><widget type='select-dropdown' id='dd'><option>one</option></widget>");
  keys_.AssignAccessKeys(root_);
  ASSERT_EQ(Key(u"dd"), u"C");
  EXPECT_TRUE(accesskeys_detail::ActivateAccessKey(root_, u'c'));
  // Comparing the whole list also checks that the control was clicked exactly once.
  EXPECT_EQ(clicks_.hadTabFocus_, std::vector<bool>{true});
}

TEST_F(AccessKeysTest, QuoteKeyIsEscapedAndMatchesNothing) {
  Load(Labelled("Scan", "scan"));
  keys_.AssignAccessKeys(root_);
  // 0x27 is the apostrophe, which has a meaning of its own inside quoted selector text. The lookup
  // must end with no match and no click.
  EXPECT_FALSE(accesskeys_detail::ActivateAccessKey(root_, 0x27));
  EXPECT_TRUE(clicks_.clicked_.empty());
}

TEST_F(AccessKeysTest, DisabledControlIsNotClicked) {
  Load(Labelled("Scan", "scan"));
  keys_.AssignAccessKeys(root_);
  // Disabled after the assignment, so the control still holds its S and the refusal has to come
  // from the activation.
  element(window_.Find(u"#scan")).set_state(STATE_DISABLED);
  EXPECT_FALSE(accesskeys_detail::ActivateAccessKey(root_, u'S'));
}

}  // namespace

namespace {

// The behaviour as the application registers it, so the window functions find it through the root.
class WindowAccessKeysTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before ownership moves to the application, and stays valid as long as
  // app_ does. The page is loaded before attaching because the handler goes on its root element.
  WindowAccessKeysTest() {
    auto owned = std::make_unique<accesskeys>();
    keys_ = owned.get();
    app_.LinkGlobalBehavior(std::move(owned));
    window_.Load("<html><body><span>Scan now</span><widget type='checkbox' id='scan'/></body></html>");
    HTMLayoutAttachEventHandlerEx(window_.Root(), &htmlayout::event_handler::element_proc,
                                  static_cast<htmlayout::event_handler*>(keys_), keys_->subscribed_to);
  }
  const char16_t* Key() const { return element(window_.Find(u"#scan")).get_attribute("accesskey"); }

  // The order matters: the application object needs the engine module that the prefix installs,
  // and the window is destroyed before the application that owns its attached behaviour.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::RecordingApp app_;
  EngineWindow window_;
  accesskeys* keys_ = nullptr;
};

TEST(AccessKeysRegistrationTest, ApplicationHasTheBehaviourFromItsConstruction) {
  htmlui::testing::EnginePrefix prefix(ZM_HTMLUI_TEST_ENGINE);
  htmlui::testing::RecordingApp app;
  // The cast checks the type behind the name, not just that something is registered under it.
  EXPECT_NE(dynamic_cast<accesskeys*>(app.FindBehavior("accesskeys")), nullptr);
}

TEST_F(WindowAccessKeysTest, WindowBehaviourIsTheRegisteredOneByName) {
  EXPECT_EQ(GetWindowBehavior("accesskeys", window_.Hwnd()), keys_);
  EXPECT_EQ(GetWindowBehavior("nothing", window_.Hwnd()), nullptr);
}

// With false and no active keys the control does not even get an empty attribute. With true the
// keys are assigned and the marks are up at once, without the half-second wait that Alt has.
TEST_F(WindowAccessKeysTest, EnablingWithoutShowOnlyRefreshesActiveKeys) {
  EnableAccessKeys(window_.Hwnd(), false);
  EXPECT_EQ(Key(), nullptr);
  EnableAccessKeys(window_.Hwnd(), true);
  EXPECT_TRUE(keys_->IsActive());
  EXPECT_TRUE(keys_->IsVisible());
  EXPECT_EQ(std::u16string(Key()), u"S");
}

// Starts from both modes on, so that each check proves a change.
TEST_F(WindowAccessKeysTest, HidingSwitchesBothModesOff) {
  EnableAccessKeys(window_.Hwnd(), true);
  HideAccessKeys(window_.Hwnd());
  EXPECT_FALSE(keys_->IsActive());
  EXPECT_FALSE(keys_->IsVisible());
}

}  // namespace
