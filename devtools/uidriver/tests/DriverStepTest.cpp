/*
 * Checks the parsers that turn a script's "driver:" lines into typed steps: toasters, dialog
 * commands, element ids, keys, paths, selectors and tray events. For many kinds an Is...Step
 * function first recognises the line by its prefix, and a Parse...Step function then returns the
 * value, or an empty optional with the reason in `error`. The tables therefore pair accepted lines
 * with near misses, and a line can be recognised as a step of its kind and still fail to parse.
 */
#include "DriverStep.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "shell/NotificationArea.h"
#include "win32/Messages.h"
#include "win32/VirtualKeys.h"

namespace uidriver {
namespace {

// The prefix must stand at the very start: a leading blank is not skipped here.
TEST(DriverStepTest, OnlyLinesStartingWithDriverAreSteps) {
  EXPECT_TRUE(IsDriverStep(u"driver:toaster"));
  EXPECT_FALSE(IsDriverStep(u"load_page:page_status"));
  EXPECT_FALSE(IsDriverStep(u" driver:toaster"));
}

// The title argument lands in secondText and the text argument in text, with its markup untouched.
// The ordinary template leaves the factory null.
TEST(DriverStepTest, AToasterStepBecomesARequest) {
  std::string error;
  const auto request = ParseToasterStep(
      u"driver:toaster(type=3,template=IDR_HTM_TASKBAR_POPUP,title=Threat found,text=<b>Removed</b>,life=8)", error);
  ASSERT_TRUE(request.has_value()) << error;
  EXPECT_EQ(request->messageType, 3);
  EXPECT_EQ(request->templateId.Str(), u"IDR_HTM_TASKBAR_POPUP");
  EXPECT_EQ(request->secondText.Str(), u"Threat found");
  EXPECT_EQ(request->text.Str(), u"<b>Removed</b>");
  EXPECT_EQ(request->lifeTimeSeconds, 8);
  EXPECT_EQ(request->factory, nullptr);
}

// A bare step and one with empty parentheses must give the same defaults: type -1, the ordinary
// popup template and a life of 5 seconds.
TEST(DriverStepTest, EveryArgumentIsOptional) {
  std::string error;
  for (const char16_t* step : {u"driver:toaster", u"driver:toaster()"}) {
    const auto request = ParseToasterStep(step, error);
    ASSERT_TRUE(request.has_value()) << error;
    EXPECT_EQ(request->messageType, -1);
    EXPECT_EQ(request->templateId.Str(), u"IDR_HTM_TASKBAR_POPUP");
    EXPECT_EQ(request->lifeTimeSeconds, 5);
  }
}

// The template's name alone selects the factory; the step has no argument for it.
TEST(DriverStepTest, TheRemoteTemplateMakesAChildFrameToaster) {
  std::string error;
  const auto request = ParseToasterStep(u"driver:toaster(template=IDR_HTM_TASKBAR_POPUP_REMOTE,text=x)", error);
  ASSERT_TRUE(request.has_value()) << error;
  EXPECT_EQ(request->factory, GetPopupWithChildFrameFactory());
}

// The messages are compared word for word, so rewording one in the parser means changing it here.
// A repeated argument gets the same message as one without "=", and "5s" shows that a number must
// fill the whole value.
TEST(DriverStepTest, MalformedStepsSayWhatIsWrong) {
  struct {
    const char16_t* step;
    const char* error;
  } const cases[] = {
      {u"driver:tray:click", "unknown driver step"},
      {u"driver:toaster(type=3", "the toaster step's arguments are not in parentheses"},
      {u"driver:toaster(type)", "the toaster step's arguments are not name=value pairs"},
      {u"driver:toaster(type=1,type=2)", "the toaster step's arguments are not name=value pairs"},
      {u"driver:toaster(type=three)", "the toaster step's type is not a number"},
      {u"driver:toaster(life=5s)", "the toaster step's life is not a number"},
      {u"driver:toaster(colour=red)", "the toaster step has no argument colour"},
  };
  for (const auto& each : cases) {
    std::string error;
    EXPECT_FALSE(ParseToasterStep(each.step, error).has_value());
    EXPECT_EQ(error, each.error);
  }
}

TEST(DriverStepTest, ADialogStepHandsItsDialogOneCommandWord) {
  // `dialog` is what IsDialogStep returns, which depends on the prefix alone: "driver:dialog:" is
  // a dialog step, yet has no verb. Letters, digits and underscores are accepted, a blank or a
  // hyphen is not. The two long rows mark the length limit: 26 letters and 6 digits make 32
  // characters and pass, one digit more fails.
  const struct {
    const char16_t* line;
    bool dialog;
    const char16_t* verb;
  } rows[] = {
      {u"driver:dialog:ok", true, u"ok"},
      {u"driver:dialog:cancel", true, u"cancel"},
      {u"driver:dialog:close", true, u"close"},
      {u"driver:dialog:", true, nullptr},
      {u"driver:dialog:allow_2", true, u"allow_2"},
      {u"driver:dialog:al low", true, nullptr},
      {u"driver:dialog:a-b", true, nullptr},
      {u"driver:dialog:abcdefghijklmnopqrstuvwxyz0123456", true, nullptr},
      {u"driver:dialog:abcdefghijklmnopqrstuvwxyz012345", true, u"abcdefghijklmnopqrstuvwxyz012345"},
      {u"driver:toaster", false, nullptr},
      {u"dialog:ok", false, nullptr},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(IsDialogStep(row.line), row.dialog);
    std::string error;
    const std::optional<std::u16string> verb = ParseDialogStep(row.line, error);
    if (row.verb != nullptr) {
      // Asserted because the next line dereferences the optional.
      ASSERT_TRUE(verb.has_value());
      EXPECT_EQ(*verb, row.verb);
    } else {
      EXPECT_FALSE(verb.has_value());
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(DriverStepTest, ClickAndLocateStepsNameTheirElementByAPlainId) {
  // Unlike a dialog's verb, an id may hold a hyphen, as in Box-2. Selector characters such as "#"
  // and "]" are refused, so a step takes the id itself and not a selector.
  const struct {
    const char16_t* line;
    bool click;
    bool locate;
    const char16_t* id;
  } rows[] = {
      {u"driver:click:show_toasters", true, false, u"show_toasters"},
      {u"driver:click:Box-2", true, false, u"Box-2"},
      {u"driver:click:", true, false, nullptr},
      {u"driver:click:a]b", true, false, nullptr},
      {u"driver:click:a b", true, false, nullptr},
      {u"driver:click:#ok", true, false, nullptr},
      {u"driver:locate:settings", false, true, u"settings"},
      {u"driver:locate:#settings", false, true, nullptr},
      {u"driver:locate:", false, true, nullptr},
      {u"driver:dialog:ok", false, false, nullptr},
      {u"click:ok", false, false, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.line));
    EXPECT_EQ(IsClickStep(row.line), row.click);
    EXPECT_EQ(IsLocateStep(row.line), row.locate);
    std::string error;
    // Rows that are neither kind go to ParseClickStep, which must refuse them with an error as
    // well.
    const std::optional<std::u16string> id =
        row.locate ? ParseLocateStep(row.line, error) : ParseClickStep(row.line, error);
    if (row.id != nullptr) {
      ASSERT_TRUE(id.has_value());
      EXPECT_EQ(*id, row.id);
    } else {
      EXPECT_FALSE(id.has_value());
      EXPECT_FALSE(error.empty());
    }
  }
}

// Press steps take the same plain ids as click steps, but the two kinds must stay apart: the last
// row is a valid click step that ParsePressStep has to refuse.
TEST(DriverStepTest, APressStepNamesItsElementByAPlainId) {
  const struct {
    const char16_t* line;
    bool press;
    const char16_t* id;
  } rows[] = {
      {u"driver:press:tools_item", true, u"tools_item"},
      {u"driver:press:menu_page-2", true, u"menu_page-2"},
      {u"driver:press:", true, nullptr},
      {u"driver:press:#tools_item", true, nullptr},
      {u"driver:click:tools_item", false, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.line));
    EXPECT_EQ(IsPressStep(row.line), row.press);
    EXPECT_FALSE(IsClickStep(row.line) && row.press);
    std::string error;
    const std::optional<std::u16string> id = ParsePressStep(row.line, error);
    EXPECT_EQ(id.has_value(), row.id != nullptr);
    // Both conditions are needed: a missing id has only failed an expectation above, so the test
    // is still running and must not dereference it.
    if (row.id != nullptr && id) {
      EXPECT_EQ(*id, row.id);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(DriverStepTest, ASelectAllStepNamesItsControlByAPlainIdAndChildWindowLinesTheirControlType) {
  std::string error;
  EXPECT_TRUE(IsSelectAllStep(u"driver:selectall:chest_list"));
  EXPECT_EQ(ParseSelectAllStep(u"driver:selectall:chest_list", error), u"chest_list");
  EXPECT_FALSE(ParseSelectAllStep(u"driver:selectall:#chest_list", error).has_value());
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(IsSelectAllStep(u"driver:click:chest_list"));
  // The type is the part between the first two colons; the part after it is required but not
  // returned. Below, a line without that part, one with an empty type and one with another prefix
  // give nothing.
  EXPECT_EQ(ChildWindowTypeOf(u"child_window:CChestListView:chest_scan"), u"CChestListView");
  for (const char16_t* line : {u"child_window:CChestListView", u"child_window::chest_scan", u"app:show_chest"}) {
    EXPECT_FALSE(ChildWindowTypeOf(line).has_value()) << crt::Utf16ToUtf8(line);
  }
}

TEST(DriverStepTest, AKeysStepNamesTheKeysPressedTogetherInOrder) {
  std::string error;
  EXPECT_TRUE(IsKeysStep(u"driver:keys:End"));
  EXPECT_FALSE(IsKeysStep(u"driver:click:keys"));
  // Each name becomes its virtual key code, in the order written. A letter or digit key has the
  // code of its character, so "Ctrl+A" ends in 'A', 0x41.
  EXPECT_EQ(ParseKeysStep(u"driver:keys:Alt+Shift+End", error), (std::vector<BYTE>{VK_MENU, VK_SHIFT, VK_END}));
  EXPECT_EQ(ParseKeysStep(u"driver:keys:Ctrl+A", error), (std::vector<BYTE>{VK_CONTROL, 'A'}));
  EXPECT_EQ(ParseKeysStep(u"driver:keys:7", error), (std::vector<BYTE>{'7'}));
  // Names are case-sensitive, so "alt" and "a" are refused. So are a plus sign with nothing after
  // it and a blank used in place of one.
  for (const char16_t* line : {u"driver:keys:", u"driver:keys:Alt+", u"driver:keys:alt+End", u"driver:keys:Alt Shift",
                               u"driver:keys:a", u"driver:click:End"}) {
    // Cleared because `error` is shared by all the lines, and an earlier message would satisfy the
    // check below.
    error.clear();
    EXPECT_FALSE(ParseKeysStep(line, error).has_value()) << crt::Utf16ToUtf8(line);
    EXPECT_FALSE(error.empty()) << crt::Utf16ToUtf8(line);
  }
}

// Blanks, commas, colons, quotes and brackets belong to the value, so a path or selector needs no
// escaping. Only the C++ literals double the backslashes.
TEST(DriverStepTest, FileAndAwaitStepsTakeTheRestOfTheLineAsWritten) {
  std::string error;
  EXPECT_TRUE(IsFileStep(u"driver:file:C:\\a.iso"));
  EXPECT_FALSE(IsFileStep(u"driver:click:file"));
  EXPECT_EQ(ParseFileStep(u"driver:file:C:\\Users\\user\\My Documents\\rescue disc, 1.iso", error),
            u"C:\\Users\\user\\My Documents\\rescue disc, 1.iso");
  EXPECT_TRUE(IsAwaitStep(u"driver:await:#a"));
  EXPECT_FALSE(IsAwaitStep(u"driver:file:#a"));
  EXPECT_EQ(ParseAwaitStep(u"driver:await:#rescue_disc[stage=\"preparing_image\"]", error),
            u"#rescue_disc[stage=\"preparing_image\"]");
  // Nothing after the prefix, or a control character such as the tab or carriage return here,
  // makes the step fail.
  for (const char16_t* line : {u"driver:file:", u"driver:file:C:\\a\tb.iso", u"driver:await:", u"driver:await:#a\rb"}) {
    error.clear();
    const bool file = IsFileStep(line);
    EXPECT_FALSE((file ? ParseFileStep(line, error) : ParseAwaitStep(line, error)).has_value())
        << crt::Utf16ToUtf8(line);
    EXPECT_FALSE(error.empty());
  }
}

// A step becomes the list of messages the icon is to receive, in order: a click is button down,
// then up, while a right click is the up message alone. The menu id may be hexadecimal or decimal
// (32792 is 0x8018) and stays 0 when the step chooses no menu item.
TEST(DriverStepTest, TrayStepsNameTheIconsEventsAndTheMenuChoice) {
  struct Case {
    const char16_t* line;
    std::vector<UINT> events;
    UINT menuId;
  };
  for (const Case& c :
       {Case{u"driver:tray:click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, 0},
        Case{u"driver:tray:rclick:0x8003", {WM_RBUTTONUP}, 0x8003},
        Case{u"driver:tray:rclick:32792", {WM_RBUTTONUP}, 32792}, Case{u"driver:tray:popupopen", {NIN_POPUPOPEN}, 0},
        Case{u"driver:tray:popupclose", {NIN_POPUPCLOSE}, 0}, Case{u"driver:tray:dblclick", {WM_LBUTTONDBLCLK}, 0}}) {
    std::string error;
    const std::optional<TrayStep> step = ParseTrayStep(c.line, error);
    ASSERT_TRUE(step) << error;
    EXPECT_EQ(step->events, c.events);
    EXPECT_EQ(step->menuId, c.menuId);
  }
  std::string error;
  // The number after "@" selects an icon by its id; the rest of the step reads as it does without
  // one.
  const std::optional<TrayStep> vpn = ParseTrayStep(u"driver:tray@1214:rclick:0x800B", error);
  ASSERT_TRUE(vpn) << error;
  EXPECT_EQ(vpn->iconId, 1214u);
  EXPECT_EQ(vpn->events, std::vector<UINT>{WM_RBUTTONUP});
  EXPECT_EQ(vpn->menuId, 0x800Bu);
  const std::optional<TrayStep> own = ParseTrayStep(u"driver:tray:click", error);
  ASSERT_TRUE(own) << error;
  EXPECT_EQ(own->iconId, 0u) << "the program's own icon";
  // Icon id 0 already means that no icon was named, so "@0" is refused, as are an empty id, one
  // with a letter in it, and an id followed by no event or an unknown one.
  for (const char16_t* line : {u"driver:tray@:rclick", u"driver:tray@12a:rclick", u"driver:tray@0:rclick",
                               u"driver:tray@1214", u"driver:tray@1214:hover"}) {
    error.clear();
    EXPECT_FALSE(ParseTrayStep(line, error)) << crt::Utf16ToUtf8(line);
    EXPECT_FALSE(error.empty());
  }
  // Once a colon follows rclick, a complete number must come after it: nothing, a bare "0x" and
  // "12ab" all fail.
  for (const char16_t* line : {u"driver:tray:", u"driver:tray:hover", u"driver:tray:rclick:", u"driver:tray:rclick:0x",
                               u"driver:tray:rclick:12ab", u"driver:click:tray"}) {
    std::string error;
    EXPECT_FALSE(ParseTrayStep(line, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace uidriver
