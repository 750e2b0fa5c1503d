/*
 * Checks the adapters for the Sandmoor hotkey and clipboard rule, whose values are texts with
 * fields parted by semicolons. The hotkey has six: enabled, Ctrl, Alt, Shift, Win and the key
 * code; the clipboard rule has two, the box and the choice. ReadWidget and WriteWidget move the
 * text between page and adapter, and Save and Load between adapter and engine. Saving the hotkey
 * also registers it on the application's tray window, so tests that press it need CreateTray
 * first. A press is then judged by whether that window receives WM_HOTKEY.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SandboxAdapterTest.h"
#include "app/object/AppSandmoorDesktopHost.h"
#include "app/object/CTrayWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/ErrorCodes.h"
#include "notify/core/CSystemTray.h"
#include "settings/adapters/Zm5_ConfigFactory.h"
#include "win32/HotKeys.h"
#include "win32/MessageQueue.h"

namespace {

using adaptertest::SandboxAdapterTest;
using adaptertest::WithoutHandles;
using Lines = std::vector<std::string>;

// The key is a text input holding the decimal key code, so 90 stands for the Z key.
constexpr char kHotkeyPage[] =
    "<div id='bound'><widget type='checkbox' id='sdmoor_hotkey_checkbox'/>"
    "<widget type='checkbox' id='sdmoor_hotkey_ctrl_checkbox'/><widget type='checkbox' "
    "id='sdmoor_hotkey_alt_checkbox'/>"
    "<widget type='checkbox' id='sdmoor_hotkey_shift_checkbox'/><widget type='checkbox' "
    "id='sdmoor_hotkey_win_checkbox'/>"
    "<input type='text' id='sdmoor_hotkey_key'/></div>";

constexpr char kClipboardPage[] =
    "<div id='bound'><widget type='checkbox' id='sdmoor_clipboard_checkbox'/><input type='text' id='context_menu'/>"
    "</div>";

class SandmoorAdaptersTest : public SandboxAdapterTest {
 protected:
  // A registration outlives the tray window of one test; the next would find the combination taken.
  ~SandmoorAdaptersTest() override {
    // With a zero as its first argument the call only drops what is registered. The base class is
    // destroyed after this body, so app_ is still there to use.
    AppSandmoorDesktopHost(app_->TrayIcon()).RegisterSandmoorHotKey(0, 0, 0, 0, 0, 0);
  }
  std::unique_ptr<ZmCfg_Item> Adapter(const char16_t* definition, const char16_t* value = nullptr) {
    // The local lives until Create has returned, which keeps the raw pointer valid during the
    // call. Without a value a null pointer is passed, not an empty text, so the adapter starts
    // with no initial value.
    const json::value initial{std::u16string_view(value != nullptr ? value : u"")};
    std::unique_ptr<ZmCfg_Item> adapter =
        factory_.Create(Find(u"bound"), value != nullptr ? &initial.raw() : nullptr, nullptr, definition);
    EXPECT_NE(adapter, nullptr);
    return adapter;
  }
  void CreateTray() {
    // The owner window comes first because the tray icon is created on it. A failed ASSERT leaves
    // only this helper, and the test body carries on.
    ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
    ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  }
  // The registration a press of the combination reaches: true when the tray window got its WM_HOTKEY.
  bool TrayTakes(UINT modifiers, UINT key) {
    // False means that nobody has registered the combination, so there is no message to look for.
    if (!win32::PressHotKey(modifiers, key)) {
      return false;
    }
    MSG message{};
    // The window filter ensures that the tray window got the message and not some other one.
    // PM_REMOVE takes it off the queue, so a later check cannot mistake it for a new press.
    // PeekMessageW does not wait.
    return PeekMessageW(&message, app_->TrayIcon().GetSafeHwnd(), WM_HOTKEY, WM_HOTKEY, PM_REMOVE) != FALSE;
  }
  void Type(const char16_t* id, const char16_t* text) const {
    Find(id).set_value(json::value(std::u16string_view(text)));
  }
  std::u16string Typed(const char16_t* id) const { return Find(id).get_value().get_string(); }
  void Check(const char16_t* id) const { Find(id).set_state(STATE_CHECKED); }
  bool Checked(const char16_t* id) const { return Find(id).get_state(STATE_CHECKED); }

  // The application's own, which applies the safe-browsing desktop's settings to it.
  ZmConfigFactory& factory_ = *apptest::Services(*app_).GetValueAdapterFactory();
};

TEST_F(SandmoorAdaptersTest, CtrlAltAndKeyNinetyAreSavedAsOneByteAndRegisteredOnTheTrayWindow) {
  CreateTray();
  Show(kHotkeyPage);
  for (const char16_t* id :
       {u"sdmoor_hotkey_checkbox", u"sdmoor_hotkey_ctrl_checkbox", u"sdmoor_hotkey_alt_checkbox"}) {
    Check(id);
  }
  Type(u"sdmoor_hotkey_key", u"90");
  const auto hotkey = Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY");
  EXPECT_EQ(hotkey->GetKey(), u"RW_SDMOOR_HOTKEY");
  EXPECT_EQ(hotkey->ReadWidget(Find(u"bound")), 0u);
  // Enabled, Ctrl and Alt are 1, Shift and Win are 0, and the key comes last. Later tests spell
  // out their values in this order.
  EXPECT_EQ(hotkey->Value().get_string(), u"1;1;1;0;0;90");
  Mark();
  EXPECT_EQ(hotkey->Save(), 0u);
  EXPECT_EQ(WithoutHandles(Calls()), (Lines{"OpenSandboxConfig() -> 0", "SetSandmoorHotkey(h, 1, 1, 1, 0, 0, 90) -> 0",
                                            "CloseSandboxConfig(h) -> 0"}));
  // Shows that Save did more than store the setting: the combination is live at once.
  EXPECT_TRUE(TrayTakes(MOD_CONTROL | MOD_ALT, 90));
  const auto loaded = Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY");
  EXPECT_EQ(loaded->Load(), 0u);
  EXPECT_EQ(loaded->Value().get_string(), u"1;1;1;0;0;90");
}

TEST_F(SandmoorAdaptersTest, AKeyBeyondOneByteIsStoredAndRegisteredAsItsLowByte) {
  CreateTray();
  Show(kHotkeyPage);
  // 346 is 256 + 90, so its low byte is 90. The engine and the registration must both use the
  // reduced key, or the saved hotkey would differ from the one that works.
  const auto hotkey = Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY", u"1;0;1;0;0;346");
  Mark();
  EXPECT_EQ(hotkey->Save(), 0u);
  EXPECT_EQ(WithoutHandles(Calls())[1], "SetSandmoorHotkey(h, 1, 0, 1, 0, 0, 90) -> 0");
  EXPECT_TRUE(TrayTakes(MOD_ALT, 90));
}

TEST_F(SandmoorAdaptersTest, SavingADisabledKeyDropsTheRegistration) {
  CreateTray();
  Show(kHotkeyPage);
  EXPECT_EQ(Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY", u"1;1;0;0;0;65")->Save(), 0u);
  // The same combination with the first field at 0. It has to undo the registration left by the
  // save before it, not merely skip making a new one.
  EXPECT_EQ(Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY", u"0;1;0;0;0;65")->Save(), 0u);
  EXPECT_FALSE(TrayTakes(MOD_CONTROL, 65));
}

TEST_F(SandmoorAdaptersTest, WritingTheKeyChecksTheBoxesAndKeepsTheKeyControlForZero) {
  Show(kHotkeyPage);
  Check(u"sdmoor_hotkey_ctrl_checkbox");
  Type(u"sdmoor_hotkey_key", u"77");
  // Ctrl is ticked beforehand and has a 0 in this value, so its tick must go. The key field 0
  // means no key, and the 77 already typed stays.
  EXPECT_EQ(Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY", u"1;0;0;1;0;0")->WriteWidget(Find(u"bound")), 0u);
  EXPECT_TRUE(Checked(u"sdmoor_hotkey_checkbox"));
  EXPECT_TRUE(Checked(u"sdmoor_hotkey_shift_checkbox"));
  for (const char16_t* id :
       {u"sdmoor_hotkey_ctrl_checkbox", u"sdmoor_hotkey_alt_checkbox", u"sdmoor_hotkey_win_checkbox"}) {
    EXPECT_FALSE(Checked(id));
  }
  EXPECT_EQ(Typed(u"sdmoor_hotkey_key"), u"77");
  EXPECT_EQ(Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY", u"0;0;0;0;1;346")->WriteWidget(Find(u"bound")), 0u);
  // The page is shown the low byte of 346 as well, the same 90 that Save would store.
  EXPECT_EQ(Typed(u"sdmoor_hotkey_key"), u"90");
  EXPECT_TRUE(Checked(u"sdmoor_hotkey_win_checkbox"));
}

TEST_F(SandmoorAdaptersTest, APageWithoutTheEnabledBoxSavesTheKeyDisabled) {
  Show(
      "<div id='bound'><widget type='checkbox' id='sdmoor_hotkey_ctrl_checkbox'/>"
      "<widget type='checkbox' id='sdmoor_hotkey_alt_checkbox'/><widget type='checkbox' "
      "id='sdmoor_hotkey_shift_checkbox'/>"
      "<widget type='checkbox' id='sdmoor_hotkey_win_checkbox'/><input type='text' id='sdmoor_hotkey_key'/></div>");
  Check(u"sdmoor_hotkey_ctrl_checkbox");
  Type(u"sdmoor_hotkey_key", u"112");
  const auto hotkey = Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY");
  EXPECT_EQ(hotkey->ReadWidget(Find(u"bound")), 0u);
  // A missing enabled box counts as 0 and does not stop the read; the modifiers and the key are
  // still taken from the page.
  EXPECT_EQ(hotkey->Value().get_string(), u"0;1;0;0;0;112");
}

TEST_F(SandmoorAdaptersTest, APageMissingAModifierOrTheKeyLeavesTheValue) {
  Show("<div id='bound'><widget type='checkbox' id='sdmoor_hotkey_ctrl_checkbox'/></div>");
  const auto hotkey = Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY", u"0;1;0;0;0;112");
  // The modifiers and the key are required, unlike the enabled box. When some are missing the old
  // value stays and the result is still 0, whereas a null element gives 232.
  EXPECT_EQ(hotkey->ReadWidget(Find(u"bound")), 0u);
  EXPECT_EQ(hotkey->Value().get_string(), u"0;1;0;0;0;112");
  EXPECT_EQ(hotkey->ReadWidget(nullptr), 232u);
}

TEST_F(SandmoorAdaptersTest, AFailedOpenOrAWrongFieldCountRegistersNothing) {
  CreateTray();
  Show(kHotkeyPage);
  InjectFailure("OpenSandboxConfig", ERROR_ACCESS_DENIED);
  const auto hotkey = Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY", u"1;1;0;1;0;75");
  EXPECT_EQ(hotkey->Save(), ERROR_ACCESS_DENIED);
  // The registration depends on the session: when it cannot be opened, the key must not go live
  // without having been stored.
  EXPECT_FALSE(TrayTakes(MOD_CONTROL | MOD_SHIFT, 75));
  Mark();
  EXPECT_EQ(Adapter(u"sdmoor_hotkey:SDMOOR_HOTKEY", u"1;1;0;1;75")->Save(), 0u);
  // The injected failure was used up by the first Save, so this one opens normally. Its value has
  // five fields instead of six, so nothing is sent between open and close, and nothing is
  // registered.
  EXPECT_EQ(WithoutHandles(Calls()), (Lines{"OpenSandboxConfig() -> 0", "CloseSandboxConfig(h) -> 0"}));
  EXPECT_FALSE(TrayTakes(MOD_CONTROL | MOD_SHIFT, 75));
}

TEST_F(SandmoorAdaptersTest, TheClipboardRuleReachesTheEngineOnlyUnderItsOwnPath) {
  Show(kClipboardPage);
  Check(u"sdmoor_clipboard_checkbox");
  Type(u"context_menu", u"2");
  const auto clipboard = Adapter(u"sdmoor_clipboard:SDMOOR_CLIPBOARD");
  EXPECT_EQ(clipboard->ReadWidget(Find(u"bound")), 0u);
  EXPECT_EQ(clipboard->Value().get_string(), u"1;2");
  Mark();
  EXPECT_EQ(clipboard->Save(), 0u);
  EXPECT_EQ(WithoutHandles(Calls()),
            (Lines{"OpenSandboxConfig() -> 0", "SetSandmoorClipboard(h, 1, 2) -> 0", "CloseSandboxConfig(h) -> 0"}));
  const auto loaded = Adapter(u"sdmoor_clipboard:SDMOOR_CLIPBOARD");
  EXPECT_EQ(loaded->Load(), 0u);
  EXPECT_EQ(loaded->Value().get_string(), u"1;2");
  // Under a path it does not know, the adapter has no key and does not even open a session, though
  // Save and Load both return 0. Load still replaces the text 1;2 with the integer 0.
  const auto other = Adapter(u"sdmoor_clipboard:OTHER", u"1;2");
  EXPECT_EQ(other->GetKey(), u"");
  Mark();
  EXPECT_EQ(other->Save(), 0u);
  EXPECT_EQ(other->Load(), 0u);
  EXPECT_EQ(other->Value().get(-1), 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SandmoorAdaptersTest, WritingZeroZeroUnchecksTheBoxAndKeepsTheChoice) {
  Show(kClipboardPage);
  Check(u"sdmoor_clipboard_checkbox");
  Type(u"context_menu", u"3");
  // The two fields treat 0 differently: the first one clears the box, while a choice of 0 is not
  // written and the 3 on the page stays.
  EXPECT_EQ(Adapter(u"sdmoor_clipboard:SDMOOR_CLIPBOARD", u"0;0")->WriteWidget(Find(u"bound")), 0u);
  EXPECT_FALSE(Checked(u"sdmoor_clipboard_checkbox"));
  EXPECT_EQ(Typed(u"context_menu"), u"3");
  EXPECT_EQ(Adapter(u"sdmoor_clipboard:SDMOOR_CLIPBOARD", u"1;4")->WriteWidget(Find(u"bound")), 0u);
  EXPECT_TRUE(Checked(u"sdmoor_clipboard_checkbox"));
  EXPECT_EQ(Typed(u"context_menu"), u"4");
}

}  // namespace
