/*
 * Exercises the combo box popup inside a ZmHtm_Base window attached to an owner window. The
 * fixture links the behaviour to the recording application before the page is attached, then hooks
 * a counter onto the combo element. Tests open the popup, send MENU_ITEM_CLICK to a list entry by
 * index, and read the outcome from the combo's val attribute, its .txt child, the counter and the
 * recorded window events.
 */
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FixturePage.h"
#include "behaviors/ZmBehav_ComboboxEx.h"
#include "hlengine/DomElement.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

namespace behaviors::testing {
namespace {

using htmlayout::dom::element;

HWND MakeOwnerWindow() {
  // The static initialiser registers the class on the first call and later tests reuse the atom;
  // registering the same class name again in one process would fail.
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"combo popup owner";
    return RegisterClassExW(&windowClass);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
}

// Counts the selection changes the combo box raises.
BOOL CountSelectionChanges(LPVOID tag, HELEMENT, UINT group, LPVOID params) {
  if (group == HANDLE_BEHAVIOR_EVENT && static_cast<BEHAVIOR_EVENT_PARAMS*>(params)->cmd == SELECT_SELECTION_CHANGED) {
    ++*static_cast<int*>(tag);
  }
  // FALSE reports the event as not handled, so counting it does not consume it.
  return FALSE;
}

class ComboPopupInHtmlWindowTest : public ::testing::Test {
 protected:
  ComboPopupInHtmlWindowTest() {
    app_.LinkGlobalBehavior(std::make_unique<ZmBehav_ComboboxEx>());
    window_.SetHtmlText(FixturePage("combos.htm"));
    window_.AttachHtml(u"", nullptr, true, owner_);
    // Cleared after the window is attached, so that the events a test reads come from its own
    // steps and not from the setup.
    win32::ClearRecorders();
    Combo().attach_event_handler(&CountSelectionChanges, &selectionChanges_, HANDLE_BEHAVIOR_EVENT);
  }
  // This body runs before the members are destroyed, so the owner window goes while window_ and
  // app_ still exist.
  ~ComboPopupInHtmlWindowTest() override { DestroyWindow(owner_); }

  element Combo() const { return window_.FindElementHandle(u"plain"); }
  element List() const { return window_.FindElementHandle(u"list"); }
  std::u16string Value() const {
    const char16_t* value = Combo().get_attribute("val");
    return value != nullptr ? value : u"(none)";
  }
  void Choose(UINT index) {
    BOOL handled = FALSE;
    HTMLayoutSendEvent(List().child(index), MENU_ITEM_CLICK, List().child(index), 0, &handled);
  }

  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  HWND owner_ = MakeOwnerWindow();
  ZmHtm_Base window_;
  int selectionChanges_ = 0;
};

TEST_F(ComboPopupInHtmlWindowTest, AChoiceInThePopupSetsTheValueAndRaisesSelectionChange) {
  ASSERT_TRUE(ZmBehav_ComboboxEx::OpenPopup(Combo()));
  Choose(0);
  EXPECT_EQ(Value(), u"1");
  EXPECT_EQ(element(window_.FindElementHandle(u"plain")).find_first(".txt").text(), u"Alpha");
  EXPECT_EQ(selectionChanges_, 1);
  Choose(3);
  EXPECT_EQ(Value(), u"Delta") << "an entry without a value gives its text";
}

TEST_F(ComboPopupInHtmlWindowTest, AClosedPopupFreesItsComboAndIsAnnounced) {
  ASSERT_TRUE(ZmBehav_ComboboxEx::OpenPopup(Combo()));
  List().hide_popup();
  EXPECT_EQ(Combo().get_attribute("has_popup"), nullptr);
  // While the popup is open, p on the list holds the handle of the combo it serves; closing puts
  // it back to 0.
  EXPECT_EQ(std::u16string(List().get_attribute("p")), u"0");
  std::vector<DWORD> events;
  for (const win32::WinEventCall& call : win32::RecordedWinEvents()) {
    events.push_back(call.event);
  }
  // Other events may be recorded as well, and the order is not compared.
  EXPECT_THAT(events, ::testing::IsSupersetOf({EVENT_SYSTEM_MENUPOPUPSTART, EVENT_SYSTEM_MENUPOPUPEND}));
}

TEST_F(ComboPopupInHtmlWindowTest, APopupWhoseComboHasGoneIsLeftAlone) {
  ASSERT_TRUE(ZmBehav_ComboboxEx::OpenPopup(Combo()));
  // Overwrites the owner's handle with a number that stands for no live combo, so the choice must
  // neither set a value nor raise an event.
  List().set_attribute("p", u"12345");
  Choose(0);
  EXPECT_EQ(Value(), u"(none)");
  EXPECT_EQ(selectionChanges_, 0);
}

}  // namespace
}  // namespace behaviors::testing
