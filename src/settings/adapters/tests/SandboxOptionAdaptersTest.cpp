/*
 * Runs the adapters for single sandbox options against the simulated engine, from the factory's
 * definition text to the stored value. A definition is a kind and a name joined by a colon; the
 * kind chooses the adapter, and the name can choose which engine setting it reads and writes.
 * Values reach an adapter through its creation, through Load, or from page elements through
 * ReadWidget, and leave through Save or WriteWidget. Loads and saves open and close the
 * configuration around their work, so the tests count journalled calls to tell an option that was
 * skipped from one that was written.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SandboxAdapterTest.h"
#include "app/object/SandmoorBrowserShortcut.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/ErrorCodes.h"
#include "machine/WindowsPath.h"
#include "settings/adapters/Zm5_ConfigFactory.h"
#include "settings/adapters/sandbox/ZmCfg_SnxAdditionalApp.h"
#include "settings/adapters/sandbox/ZmCfg_SnxCheckbox.h"
#include "settings/adapters/sandbox/ZmCfg_SnxIAccessFlags.h"
#include "settings/adapters/sandbox/ZmCfg_SnxShellIntegration.h"
#include "shell/ChangeNotify.h"

namespace {

using adaptertest::SandboxAdapterTest;
using Lines = std::vector<std::string>;

class SandboxOptionAdaptersTest : public SandboxAdapterTest {
 protected:
  // The record of shell notifications lives outside the fixture, so it is emptied here to keep an
  // earlier test's notifications out of the comparison.
  SandboxOptionAdaptersTest() { shell::ClearRecordedChangeNotifies(); }

  // An adapter of the name as the factory makes it for a definition.
  std::unique_ptr<ZmCfg_Item> Option(const std::u16string& definition, HELEMENT element = nullptr) {
    std::unique_ptr<ZmCfg_Item> adapter = factory_.Create(element, nullptr, nullptr, definition.c_str());
    EXPECT_NE(adapter, nullptr);
    return adapter;
  }
  std::unique_ptr<ZmCfg_Item> Checkbox(const std::u16string& name) { return Option(u"snx_checkbox:" + name); }
  // Saves the value through an adapter of the definition.
  DWORD SaveValue(const std::u16string& definition, const json::value& value) {
    // The value is given at creation, so Save needs neither a Load nor a page first. It is held by
    // reference, and a temporary passed by the caller lives until this function has returned.
    std::unique_ptr<ZmCfg_Item> adapter = factory_.Create(nullptr, &value.raw(), nullptr, definition.c_str());
    return adapter->Save();
  }

  // The application's own, which applies the safe-browsing desktop's settings to it.
  ZmConfigFactory& factory_ = *apptest::Services(*app_).GetValueAdapterFactory();
};

TEST_F(SandboxOptionAdaptersTest, EveryNameHasItsKeyAndAnUnknownNameHasNone) {
  for (const char16_t* name : {u"SNX_TITLEBAR_CHANGE",
                               u"SNX_INFO_POPUP",
                               u"SNX_SCREEN_CAPTURE",
                               u"SNX_JOB",
                               u"SNX_DROPRIGHTS",
                               u"SNX_WNDCLASS",
                               u"SNX_IPC",
                               u"SNX_WEB_AUTOSNX_IE",
                               u"SNX_WEB_AUTOSNX_FIREFOX",
                               u"SNX_WEB_AUTOSNX_CHROME",
                               u"SNX_WEB_AUTOSNX_OPERA",
                               u"SNX_WEB_AUTOSNX_OPERANEXT",
                               u"SNX_WEB_AUTOSNX_SAFARI",
                               u"SNX_WEB_SMART_VIRTUALIZATION",
                               u"SNX_WEB_STORAGE",
                               u"SNX_WEB_UPDATERS",
                               u"SDMOOR_DESKTOP_ICON",
                               u"SDMOOR_FADE_EFFECT",
                               u"SDMOOR_SECURED_DNS",
                               u"SDMOOR_KBD",
                               u"SNX_RED_BORDER",
                               u"SNX_COPYLIMIT",
                               u"SNX_RAMDISK",
                               u"SDMOOR_CLIPBOARD",
                               u"SDMOOR_BHO",
                               u"SDMOOR_REDIR",
                               u"SDMOOR_REBOOT_AUTOCLEANUP",
                               u"SDMOOR_SIGNED_APPS"}) {
    // The key is the name behind "RW_", so SNX_JOB gives RW_SNX_JOB.
    EXPECT_EQ(Checkbox(name)->GetKey(), u"RW_" + std::u16string(name));
  }
  // Names are matched with their case, so the lower-case spelling is an unknown name and has an
  // empty key.
  EXPECT_EQ(Checkbox(u"snx_job")->GetKey(), u"");
  EXPECT_EQ(Option(u"snx_iaccessflags:SNX_IACCESSFLAGS")->GetKey(), u"RW_SNX_IACCESSFLAGS");
  // These two kinds give their fixed key whatever name follows the colon.
  EXPECT_EQ(Option(u"snx_shell_integration:x")->GetKey(), u"RW_SNX_SHELL_INTEGRATION");
  EXPECT_EQ(Option(u"snx_additional_applications:x")->GetKey(), u"RW_SNX_ADDITIONAL_APPLICATIONS");
}

TEST_F(SandboxOptionAdaptersTest, TheBorderLoadsAsItsTextWithTheColourUnpaddedAndSavesBackIntoItsThreeNumbers) {
  Store(u"Border", u"3;255;4");
  const auto border = Checkbox(u"SNX_RED_BORDER");
  Mark();
  EXPECT_EQ(border->Load(), 0u);
  // Three stored numbers become four fields: 3 splits into the leading 1 and the final 2, 255
  // becomes #ff without leading zeros, and the 4 stays as it is.
  EXPECT_EQ(border->Value().get_string(), u"1;#ff;4;2");
  EXPECT_EQ(Calls(), (Lines{"OpenSandboxConfig() -> 0", "GetSandboxBorder(1) -> 0", "CloseSandboxConfig(1) -> 0"}));
  struct Case {
    std::u16string text;
    std::u16string stored;
  };
  // The cases run in order on the same store. #ff0000 is 16711680, and a colour that isn't hex is
  // stored as 0. The last text has three fields instead of four and writes nothing, so the second
  // case's value is still there; had it been written, the colour would be 255.
  const Case cases[] = {
      {u"0;#ff0000;2;1", u"0;16711680;2"},
      {u"1;#zz;3;2", u"3;0;3"},
      {u"1;#ff;3", u"3;0;3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveValue(u"snx_checkbox:SNX_RED_BORDER", json::value(std::u16string_view(c.text))), 0u);
    EXPECT_EQ(Stored(u"Border"), c.stored);
  }
}

TEST_F(SandboxOptionAdaptersTest, TextsWithTheWrongNumberOfFieldsWriteNothingButStillOpenAndClose) {
  Store(u"CopyLimit", u"1;50");
  Mark();
  // This option takes two fields. The text has one, so no setter is called between open and close,
  // yet the save answers 0.
  EXPECT_EQ(SaveValue(u"snx_checkbox:SNX_COPYLIMIT", json::value(std::u16string_view(u"5"))), 0u);
  EXPECT_EQ(Stored(u"CopyLimit"), u"1;50");
  EXPECT_EQ(Calls(), (Lines{"OpenSandboxConfig() -> 0", "CloseSandboxConfig(1) -> 0"}));
  EXPECT_EQ(SaveValue(u"snx_checkbox:SNX_COPYLIMIT", json::value(std::u16string_view(u"0;120"))), 0u);
  EXPECT_EQ(Stored(u"CopyLimit"), u"0;120");
  EXPECT_EQ(SaveValue(u"snx_checkbox:SNX_RAMDISK", json::value(std::u16string_view(u"1;2;3"))), 0u);
  // A new adapter has to get the value from the engine, so this shows that the three fields were
  // really stored.
  const auto ramDisk = Checkbox(u"SNX_RAMDISK");
  EXPECT_EQ(ramDisk->Load(), 0u);
  EXPECT_EQ(ramDisk->Value().get_string(), u"1;2;3");
}

TEST_F(SandboxOptionAdaptersTest, FlagsSaveAsOneOrZero) {
  // Any number but 0 would be too much for a flag, so 7 is stored as 1. A text that is no number
  // counts as 0.
  const std::pair<json::value, std::u16string> cases[] = {
      {json::value(7), u"1"}, {json::value(0), u"0"}, {json::value(std::u16string_view(u"x")), u"0"}};
  for (const auto& [value, stored] : cases) {
    EXPECT_EQ(SaveValue(u"snx_checkbox:SNX_JOB", value), 0u);
    EXPECT_EQ(Stored(u"Job"), stored);
  }
}

TEST_F(SandboxOptionAdaptersTest, AnAutoSandboxNameCallsTheEngineWithItsBrowserBitThenTellsTheShell) {
  Mark();
  EXPECT_EQ(SaveValue(u"snx_checkbox:SNX_WEB_AUTOSNX_CHROME", json::value(0)), 0u);
  // The second argument is the browser's bit, 4 for Chrome, and the third the new state.
  EXPECT_EQ(Calls(), (Lines{"OpenSandboxConfig() -> 0", "SetSandboxWebAutoSandbox(1, 4, 0) -> 0",
                            "CloseSandboxConfig(1) -> 0"}));
  EXPECT_EQ(shell::RecordedChangeNotifies(),
            (std::vector<shell::ChangeNotifyCall>{{SHCNE_ASSOCCHANGED, 0, nullptr, nullptr}}));
  // Safari's bit is 32, and the simulated engine keeps the state under a key that ends in that
  // number.
  Store(u"WebAutoSandbox32", u"1");
  const auto safari = Checkbox(u"SNX_WEB_AUTOSNX_SAFARI");
  EXPECT_EQ(safari->Load(), 0u);
  // The -1 is what get answers for a value that isn't an integer, so a missing value can't pass
  // for a 0 or a 1.
  EXPECT_EQ(safari->Value().get(-1), 1);
}

TEST_F(SandboxOptionAdaptersTest, TheDesktopIconIsStoredAndClearingItRemovesTheShortcut) {
  std::filesystem::path shortcut;
  // The shortcut has a Windows path, while the test creates and checks the file on the host, so
  // the path is mapped first.
  ASSERT_EQ(machine::MapWindowsPath(app::SandmoorBrowserShortcutPath(u"Sandmoor Browser"), shortcut), 0u);
  std::filesystem::create_directories(shortcut.parent_path());
  // The stream is a temporary and closes at the end of this statement, so no open file stands in
  // the way of the deletion.
  std::ofstream(shortcut) << "link";
  Mark();
  EXPECT_EQ(SaveValue(u"snx_checkbox:SDMOOR_DESKTOP_ICON", json::value(0)), 0u);
  EXPECT_FALSE(std::filesystem::exists(shortcut));
  EXPECT_EQ(SaveValue(u"snx_checkbox:SDMOOR_DESKTOP_ICON", json::value(1)), 0u);
  // A save journals three calls: open, set, close. The setters are therefore at 1 and 4, with
  // handles 1 and 2.
  EXPECT_EQ(Calls()[1], "SetSandmoorDesktopIcon(1, 0) -> 0");
  EXPECT_EQ(Calls()[4], "SetSandmoorDesktopIcon(2, 1) -> 0");
  const auto icon = Checkbox(u"SDMOOR_DESKTOP_ICON");
  EXPECT_EQ(icon->Load(), 0u);
  EXPECT_EQ(icon->Value().get(-1), 1);
}

TEST_F(SandboxOptionAdaptersTest, KeyOnlyNamesLoadZeroAndStoreNothing) {
  for (const char16_t* name : {u"SDMOOR_CLIPBOARD", u"SDMOOR_BHO", u"SDMOOR_REDIR", u"SDMOOR_REBOOT_AUTOCLEANUP",
                               u"SDMOOR_SIGNED_APPS", u"UNKNOWN"}) {
    const auto option = Checkbox(name);
    Mark();
    // These names have no engine setting behind them, so the load must put a 0 in place itself;
    // otherwise get would answer the -1.
    EXPECT_EQ(option->Load(), 0u);
    EXPECT_EQ(option->Value().get(-1), 0);
    EXPECT_EQ(SaveValue(u"snx_checkbox:" + std::u16string(name), json::value(1)), 0u);
    // Two opens and two closes, one pair each for the load and the save. A getter or setter would
    // make the count larger.
    EXPECT_EQ(Calls().size(), 4u);
  }
}

TEST_F(SandboxOptionAdaptersTest, LoadAndSaveAnswerTheClosesResult) {
  // Reading and writing succeed here, so the close is the one source of the error. The failure is
  // set again before each operation.
  InjectFailure("CloseSandboxConfig", ERROR_INVALID_HANDLE);
  EXPECT_EQ(Checkbox(u"SNX_IPC")->Load(), ERROR_INVALID_HANDLE);
  InjectFailure("CloseSandboxConfig", ERROR_INVALID_HANDLE);
  EXPECT_EQ(SaveValue(u"snx_checkbox:SNX_IPC", json::value(1)), ERROR_INVALID_HANDLE);
  InjectFailure("CloseSandboxConfig", ERROR_INVALID_HANDLE);
  EXPECT_EQ(Option(u"snx_shell_integration:SNX_SHELL_INTEGRATION")->Load(), ERROR_INVALID_HANDLE);
}

TEST_F(SandboxOptionAdaptersTest, AFailedOpenGivesTheDefaultAndTheEnginesCodeAndCallsNothingElse) {
  SetText(u"enginesim/State/SandboxLoaded", u"0");
  // The second member is the value left after a failed load: 1 for the access flags and 0 for the
  // others. The border gets an integer 0 too, although it otherwise loads as text.
  const std::pair<std::u16string, int32_t> cases[] = {{u"snx_iaccessflags:SNX_IACCESSFLAGS", 1},
                                                      {u"snx_shell_integration:SNX_SHELL_INTEGRATION", 0},
                                                      {u"snx_additional_applications:SNX_ADDITIONAL_APPLICATIONS", 0},
                                                      {u"snx_checkbox:SNX_RED_BORDER", 0}};
  for (const auto& [definition, fallback] : cases) {
    const auto option = Option(definition);
    Mark();
    EXPECT_EQ(option->Load(), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(option->Value().get(-1), fallback);
    EXPECT_EQ(SaveValue(definition, json::value(1)), ERROR_SERVICE_NOT_ACTIVE);
    // One failed open from the load and one from the save. Without a handle there is nothing to
    // close.
    EXPECT_EQ(Calls(), Lines(2, "OpenSandboxConfig() -> 1062"));
  }
}

TEST_F(SandboxOptionAdaptersTest, IntegerOptionsAskTheEngineOnlyForTheirOwnName) {
  Store(u"IAccessFlags", u"13");
  const auto own = Option(u"snx_iaccessflags:SNX_IACCESSFLAGS");
  EXPECT_EQ(own->Load(), 0u);
  EXPECT_EQ(own->Value().get(-1), 13);
  const auto other = Option(u"snx_iaccessflags:OTHER");
  Mark();
  // For another name the stored 13 is not read, and the value is the default 1.
  EXPECT_EQ(other->Load(), 0u);
  EXPECT_EQ(other->Value().get(-1), 1);
  EXPECT_EQ(SaveValue(u"snx_iaccessflags:OTHER", json::value(5)), 0u);
  // Open and close for the load and again for the save, with no getter or setter between them,
  // which is why the 13 below survives the attempt to save 5.
  EXPECT_EQ(Calls().size(), 4u);
  EXPECT_EQ(Stored(u"IAccessFlags"), u"13");
}

TEST_F(SandboxOptionAdaptersTest, TheAccessFlagsJoinTheRadioChoiceAndTheBrowsersBox) {
  Show(
      "<div id='bound'><div id='snx_radios'><widget type='radio' val='1'/><widget type='radio' val='3'/>"
      "<widget type='radio' val='5'/></div><widget type='checkbox' id='web_browsers'/></div>");
  const auto flags = Option(u"snx_iaccessflags:SNX_IACCESSFLAGS", Find(u"bound"));
  // Children count from 0, so this is the radio with the value 3.
  auto radio = htmlayout::dom::element(Find(u"snx_radios").child(1));
  radio.set_state(STATE_CHECKED);
  Find(u"web_browsers").set_state(STATE_CHECKED);
  EXPECT_EQ(flags->ReadWidget(Find(u"bound")), 0u);
  // The box adds 8 to the radio's value: 3 + 8 = 11.
  EXPECT_EQ(flags->Value().get(-1), 11);
  EXPECT_EQ(flags->Save(), 0u);
  EXPECT_EQ(Stored(u"IAccessFlags"), u"11");
  // 5 lacks the 8, so writing it has to move the radio choice to the third button and also clear
  // the box that was checked above.
  Store(u"IAccessFlags", u"5");
  ASSERT_EQ(flags->Load(), 0u);
  EXPECT_EQ(flags->WriteWidget(Find(u"bound")), 0u);
  EXPECT_FALSE(Find(u"snx_radios").child(1).get_state(STATE_CHECKED));
  EXPECT_TRUE(Find(u"snx_radios").child(2).get_state(STATE_CHECKED));
  EXPECT_FALSE(Find(u"web_browsers").get_state(STATE_CHECKED));
  // 13 is 5 + 8: the same radio as before, now with the box checked.
  Store(u"IAccessFlags", u"13");
  ASSERT_EQ(flags->Load(), 0u);
  EXPECT_EQ(flags->WriteWidget(Find(u"bound")), 0u);
  EXPECT_TRUE(Find(u"snx_radios").child(2).get_state(STATE_CHECKED));
  EXPECT_TRUE(Find(u"web_browsers").get_state(STATE_CHECKED));
  // Without an element there is nothing to read, and the answer is 232 instead of 0.
  EXPECT_EQ(flags->ReadWidget(nullptr), 232u);
}

TEST_F(SandboxOptionAdaptersTest, TheRadioGroupMayBeAChoiceControlWithoutRadios) {
  Show(
      "<div id='bound'><select id='snx_radios'><option value='1'>one</option><option value='5'>five</option>"
      "</select><widget type='checkbox' id='web_browsers'/></div>");
  const auto flags = Option(u"snx_iaccessflags:SNX_IACCESSFLAGS", Find(u"bound"));
  Store(u"IAccessFlags", u"13");
  ASSERT_EQ(flags->Load(), 0u);
  EXPECT_EQ(flags->WriteWidget(Find(u"bound")), 0u);
  // Clears the box alone. The 5 read afterwards must then come from the choice that WriteWidget
  // set in the select from 13, without the 8.
  Find(u"web_browsers").set_state(0, STATE_CHECKED);
  EXPECT_EQ(flags->ReadWidget(Find(u"bound")), 0u);
  EXPECT_EQ(flags->Value().get(-1), 5);
}

TEST_F(SandboxOptionAdaptersTest, AdditionalProgramsAreOneBitPerBoxAndLoadingOnlyChecks) {
  Show(
      "<div id='bound'><widget type='checkbox' id='a'/><p><widget type='checkbox' id='b'/></p>"
      "<widget type='checkbox' id='c'/></div>");
  const auto programs = Option(u"snx_additional_applications:SNX_ADDITIONAL_APPLICATIONS", Find(u"bound"));
  Find(u"a").set_state(STATE_CHECKED);
  Find(u"c").set_state(STATE_CHECKED);
  EXPECT_EQ(programs->ReadWidget(Find(u"bound")), 0u);
  // Boxes count in document order, the one nested in the paragraph included: a is 1, b is 2 and c
  // is 4. With a and c checked that makes 1 + 4 = 5.
  EXPECT_EQ(programs->Value().get(-1), 5);
  EXPECT_EQ(programs->Save(), 0u);
  EXPECT_EQ(Stored(u"AdditionalApplications"), u"5");
  // 2 stands for b alone. Writing it checks b but doesn't clear a and c, which are still checked
  // from before, so all three end up checked.
  Store(u"AdditionalApplications", u"2");
  ASSERT_EQ(programs->Load(), 0u);
  EXPECT_EQ(programs->WriteWidget(Find(u"bound")), 0u);
  for (const char16_t* id : {u"a", u"b", u"c"}) {
    EXPECT_TRUE(Find(id).get_state(STATE_CHECKED));
  }
}

TEST_F(SandboxOptionAdaptersTest, ShellIntegrationIsTheMenusChoiceWhileItsBoxIsChecked) {
  Show(
      "<div id='bound'><widget type='checkbox' id='context_menu_checkbox'/><input type='text' "
      "id='context_menu'/></div>");
  const auto integration = Option(u"snx_shell_integration:SNX_SHELL_INTEGRATION", Find(u"bound"));
  Find(u"context_menu").set_value(json::value(std::u16string_view(u"3")));
  EXPECT_EQ(integration->ReadWidget(Find(u"bound")), 0u);
  // The menu already says 3, but an unchecked box makes the value 0.
  EXPECT_EQ(integration->Value().get(-1), 0);
  Find(u"context_menu_checkbox").set_state(STATE_CHECKED);
  EXPECT_EQ(integration->ReadWidget(Find(u"bound")), 0u);
  EXPECT_EQ(integration->Value().get(-1), 3);
  // 0 clears the box and leaves the menu at 3, so the earlier choice is still shown. Another
  // value, such as the 2 below, checks the box and sets the menu to it.
  Store(u"ShellIntegration", u"0");
  ASSERT_EQ(integration->Load(), 0u);
  EXPECT_EQ(integration->WriteWidget(Find(u"bound")), 0u);
  EXPECT_FALSE(Find(u"context_menu_checkbox").get_state(STATE_CHECKED));
  EXPECT_EQ(Find(u"context_menu").get_value().get_string(), u"3");
  Store(u"ShellIntegration", u"2");
  ASSERT_EQ(integration->Load(), 0u);
  EXPECT_EQ(integration->WriteWidget(Find(u"bound")), 0u);
  EXPECT_TRUE(Find(u"context_menu_checkbox").get_state(STATE_CHECKED));
  EXPECT_EQ(Find(u"context_menu").get_value().get_string(), u"2");
}

}  // namespace
