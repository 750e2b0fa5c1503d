/*
 * Opens settings windows from a main window and checks what each was opened with and what follows
 * when it ends. A command goes through LaunchingMainWindow::Command, and the dialog runs to its
 * end inside that call. The hook from EndSettingsWith must therefore be in place first: it records
 * the window in shown_, runs the test's own step and ends the dialog with the chosen result.
 * Afterwards the tests read the counters, the notifications the main window was sent and the
 * engine's journal. OK leads to the application's work on saved settings, while leaving otherwise
 * has a shown main window reload.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/UiStats.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/AppShieldHost.h"
#include "app/object/PendingSteps.h"
#include "app/object/ShieldSwitches.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/MainWndFixture.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "suite/settings/Settings.h"

namespace {

constexpr char16_t kLanguageSetting[] = u"zemrocfg://zemro5/Languages/Engine";

// A main window that notes the notification groups it is sent, but for the custom logo's, which its own
// document set-up asks for and whose worker answers whenever it is done.
class LaunchingMainWindow final : public Zm5_MainWnd {
 public:
  using Zm5_MainWnd::Zm5_MainWnd;

  void SendNotification(AppEvent event, LPARAM value) override {
    if (event != AppEvent::kCustomLogoChanged) {
      groups.push_back(static_cast<int>(EventCode(event)));
    }
    // The logo's event is left out of the record only; the base class still receives every event.
    Zm5_MainWnd::SendNotification(event, value);
  }
  bool Command(std::u16string_view text) {
    ZmHtm_Command command(text, nullptr, this);
    return HandleHtmlCommand(command);
  }

  std::vector<int> groups;
};

// What a settings window was given, as it showed.
struct ShownSettings {
  // For a global window the type is settings_global, for a scan's settings_scan and for a shield's
  // settings_provider; the id below names the scan or shield and may be empty.
  std::u16string contextType;
  std::u16string contextId;
  std::u16string contentsPage;
  std::u16string initParam1;
  std::u16string initParam2;
  int frameId = -1;
  // Empty when the window has no provider_id argument.
  std::optional<std::u16string> providerArgument;
  // The journal as it stood when the window showed, so it tells what had been done before that
  // moment and nothing that came later.
  std::string journal;
};

class Zm5_MainWndSettingsLaunchTest : public apptest::MainWndFixture {
 protected:
  ~Zm5_MainWndSettingsLaunchTest() override {
    // The application's pointer is cleared first so that it does not point to a destroyed window.
    // The window then goes before the base fixture's frame host and logo, which it was built on.
    app_->m_pMainWnd = nullptr;
    launcher_.reset();
  }

  // Makes a main window without showing it and registers it as the application's. Another call
  // replaces the window, so a reference from an earlier call must not be used afterwards. With
  // `connect` false the engine is left as it is; nothing disconnects it.
  LaunchingMainWindow& MakeLauncher(bool connect = true) {
    if (connect) {
      EXPECT_TRUE(app_->ConnectEngine());
    }
    launcher_ = std::make_unique<LaunchingMainWindow>(frameHost_.get(), *customLogo_);
    app_->m_pMainWnd = launcher_.get();
    return *launcher_;
  }
  LaunchingMainWindow& OpenLauncher() {
    MakeLauncher().ShowAndActivate();
    // Showing the window may send notifications of its own; they are dropped so that a test sees
    // those its command causes.
    launcher_->groups.clear();
    return *launcher_;
  }

  // Every settings window is ended with `result` as soon as it shows, after `whileOpen`; any other dialog (the
  // password prompt) is refused.
  mfc::testing::DialogInitHook EndSettingsWith(INT_PTR result, std::function<void()> whileOpen = {}) {
    // The result and the step are captured by value, so a lambda passed in place stays alive with
    // the hook. The fixture is captured by pointer and must outlive it.
    return mfc::testing::DialogInitHook(htmlui::kHtmlDialogTemplate, [this, result, whileOpen](CDialog& dialog) {
      auto* settings = dynamic_cast<ZmDlg_Settings*>(&dialog);
      // Settings windows and other dialogs share one template, so the hook tells them apart by
      // their class. Whatever is not a settings window is counted and answered with No.
      if (settings == nullptr) {
        ++refusedDialogs_;
        dialog.EndDialog(IDNO);
        return;
      }
      // The window is described before the test's step runs, so the record shows how it opened and
      // not what the step changed.
      shown_.push_back(Describe(*settings));
      if (whileOpen) {
        whileOpen();
      }
      settings->EndDialog(static_cast<int>(result));
    });
  }
  ShownSettings Describe(const ZmDlg_Settings& settings) const {
    return {settings.ContextType(),    settings.ContextId(), settings.ContentsPage(),         settings.InitPageParam1(),
            settings.InitPageParam2(), settings.frameId,     settings.GetArg(u"provider_id"), Journal()};
  }
  // Each run tells the engine the settings were saved.
  size_t OnSettingsSavedRuns() const {
    const std::string journal = Journal();
    // The answer and the line end belong to the searched text, so a signal that returned something
    // other than 0 is not counted.
    const std::string told = "SignalEvent(0x40027, 1) -> 0\n";
    size_t runs = 0;
    // The search goes on behind each match, so two such lines in the journal give 2. It counts
    // since the journal was last cleared.
    for (size_t at = journal.find(told); at != std::string::npos; at = journal.find(told, at + told.size())) {
      ++runs;
    }
    return runs;
  }
  bool Journaled(const std::string& text) const { return Journal().find(text) != std::string::npos; }

  std::unique_ptr<LaunchingMainWindow> launcher_;
  // One entry for each settings window that showed; tests with several rows clear it before each
  // of them.
  std::vector<ShownSettings> shown_;
  int refusedDialogs_ = 0;
};

TEST_F(Zm5_MainWndSettingsLaunchTest, EachWindowOpensOnItsContextPageObjectAndPasswordMask) {
  const struct {
    const char16_t* command;
    const char16_t* contextType;
    // In these rows the number goes with the context type: 246 with settings_global, 32 with
    // settings_scan and 2 with settings_provider.
    int frameId;
    // Taken from scan_id for a scan's window and from provider for the others; in the positional
    // form it is the third word after the verb, as WebShield in the last row.
    const char16_t* contextId;
    // The page asked for, as the window's first init parameter. The word default_page arrives as
    // an empty text, and the window then shows settings_general.
    const char16_t* page;
    const char16_t* scanType;
    // Without a page the window shows the one its column marks current.
    const char16_t* contentsPage;
    // Only a page that loaded has arguments.
    const char16_t* providerArgument;
    // Whether the firewall's changes had begun by the time the window showed; here that holds for
    // the firewall's own window alone.
    bool firewallChanges;
  } rows[] = {
      {u"frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page", u"settings_global", 246, u"", u"", u"",
       u"settings_general", u"", false},
      {u"frame:settings:IDR_HTM_DIALOG_SETTINGS:settings_scan", u"settings_global", 246, u"", u"settings_scan", u"",
       u"settings_scan", u"", false},
      {u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS,page=settings_scan,provider_id=1,provider=WebShield)",
       u"settings_global", 246, u"WebShield", u"settings_scan", u"", u"settings_scan", u"1", false},
      {u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS_TASK,scan_id={6B0C},page=settings_scan,scan_type=full)",
       u"settings_scan", 32, u"{6B0C}", u"settings_scan", u"full", u"settings_scan", nullptr, false},
      {u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS_FW,provider_id=1,provider=Firewall)", u"settings_provider", 2,
       u"Firewall", u"", u"", u"settings_firewall", nullptr, true},
      {u"frame:settings:IDR_HTM_DIALOG_SETTINGS_SH_STD:settings_general:WebShield", u"settings_provider", 2,
       u"WebShield", u"settings_general", u"", u"settings_general", nullptr, false},
  };
  LaunchingMainWindow& window = MakeLauncher();
  for (const auto& row : rows) {
    const std::string command = crt::Utf16ToUtf8(row.command);
    shown_.clear();
    // The row after the firewall's expects no BeginChanges, but would find the one left by the row
    // before it if the journal were kept.
    ClearJournal();
    const auto hook = EndSettingsWith(IDCANCEL);
    EXPECT_TRUE(window.Command(row.command)) << command;
    ASSERT_EQ(shown_.size(), 1u) << command;
    const ShownSettings& shown = shown_.front();
    EXPECT_EQ(shown.contextType, row.contextType) << command;
    EXPECT_EQ(shown.frameId, row.frameId) << command;
    EXPECT_EQ(shown.contextId, row.contextId) << command;
    EXPECT_EQ(shown.contentsPage, row.contentsPage) << command;
    EXPECT_EQ(shown.initParam1, row.page) << command;
    EXPECT_EQ(shown.initParam2, row.scanType) << command;
    // A null in the row means that the argument is not checked, not that it must be absent.
    if (row.providerArgument != nullptr) {
      EXPECT_EQ(shown.providerArgument, row.providerArgument) << command << ": the named parameters are its arguments";
    }
    EXPECT_EQ(shown.journal.find("Firewall::BeginChanges") != std::string::npos, row.firewallChanges) << command;
  }
}

TEST_F(Zm5_MainWndSettingsLaunchTest, AnObjectsSettingsAskTheProtectionSettingsPasswordTheOthersTheSettingsOne) {
  const struct {
    const char16_t* protectedBy;
    const char16_t* command;
    bool asked;
  } rows[] = {
      {u"PasswordProtSettings", u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS_TASK,scan_id={6B0C})", true},
      {u"PasswordProtSettings", u"frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page", false},
      {u"PasswordSettings", u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS_TASK,scan_id={6B0C})", false},
      {u"PasswordSettings", u"frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page", true},
  };
  LaunchingMainWindow& window = MakeLauncher();
  // The password is switched on for all rows; what differs is which of the two kinds of settings
  // it protects.
  SetEngineInt(u"zemrocfg://zemro5/Common/PasswordEnabled", 1);
  for (const auto& row : rows) {
    const std::string what = crt::Utf16ToUtf8(row.protectedBy) + " " + crt::Utf16ToUtf8(row.command);
    // Both switches are written for every row, exactly one of them as 1, so the other cannot be
    // left on from the row before.
    for (const char16_t* setting : {u"PasswordProtSettings", u"PasswordSettings"}) {
      SetEngineInt((u"zemrocfg://zemro5/Common/" + std::u16string(setting)).c_str(),
                   std::u16string(setting) == row.protectedBy ? 1 : 0);
    }
    shown_.clear();
    refusedDialogs_ = 0;
    const uint32_t opened = PendingUiCount(UiCounter::kSettingsOpened);
    const auto hook = EndSettingsWith(IDCANCEL);
    EXPECT_TRUE(window.Command(row.command)) << what;
    EXPECT_EQ(refusedDialogs_, row.asked ? 1 : 0) << what;
    EXPECT_EQ(shown_.size(), row.asked ? 0u : 1u) << what << ": a refused password opens nothing";
    // With PasswordProtSettings on, the scan's command gives one refused prompt, no window and an
    // unchanged count; the global command gives no prompt, one window and one more count.
    EXPECT_EQ(PendingUiCount(UiCounter::kSettingsOpened), opened + (row.asked ? 0 : 1)) << what;
  }
}

TEST_F(Zm5_MainWndSettingsLaunchTest, NothingOpensWithoutAWindowNameOrWithoutTheEngine) {
  const struct {
    bool connected;
    const char16_t* command;
  } rows[] = {
      // Before the first connection: once connected, the application stays so.
      {false, u"frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page"},
      {true, u"frame:settings:IDR_HTM_DIALOG_SETTINGS(x=1)"},
      {true, u"frame:settings"},
      {true, u"frame:settings(page=settings_scan)"},
  };
  for (const auto& row : rows) {
    LaunchingMainWindow& window = MakeLauncher(row.connected);
    // OK is the stricter choice here: a window that opened by mistake would also set off the work
    // on saved settings, which the check after the loop would find.
    const auto hook = EndSettingsWith(IDOK);
    const uint32_t opened = PendingUiCount(UiCounter::kSettingsOpened);
    EXPECT_TRUE(window.Command(row.command)) << crt::Utf16ToUtf8(row.command);
    EXPECT_EQ(hook.Runs(), 0) << crt::Utf16ToUtf8(row.command);
    EXPECT_EQ(PendingUiCount(UiCounter::kSettingsOpened), opened) << crt::Utf16ToUtf8(row.command);
  }
  EXPECT_EQ(OnSettingsSavedRuns(), 0u);
}

TEST_F(Zm5_MainWndSettingsLaunchTest, AShieldsSettingsShowItsPageForThatShieldAndAnswerHowTheyEnded) {
  // The window itself is not used; making it connects the engine and gives the application its
  // main window.
  MakeLauncher();
  AppShieldHost shields(app_->Shields(), *frameHost_);
  for (const INT_PTR result : {INT_PTR{IDOK}, INT_PTR{IDCANCEL}}) {
    shown_.clear();
    const auto hook = EndSettingsWith(result);
    // The host answers with the result the dialog ended with, so the caller can tell OK from
    // Cancel.
    EXPECT_EQ(shields.RunShieldSettingsDialog(u"WebShield", u"IDR_HTM_DIALOG_SETTINGS_SH_STD"), result);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].contextType, u"settings_provider");
    EXPECT_EQ(shown_[0].contextId, u"WebShield");
    EXPECT_EQ(shown_[0].initParam1, u"") << "a shield's settings open on no page of their own";
  }
}

TEST_F(Zm5_MainWndSettingsLaunchTest, OkCountsTheChangeSavesThePlacementAndRunsTheApplicationsWork) {
  SetEngineInt(kLanguageSetting, 1033);
  LaunchingMainWindow& window = OpenLauncher();
  // Cleared after the window has opened, so that a placement found in the journal was saved by the
  // command.
  ClearJournal();
  const auto hook = EndSettingsWith(IDOK);
  const uint32_t opened = PendingUiCount(UiCounter::kSettingsOpened);
  const uint32_t altered = PendingUiCount(UiCounter::kSettingsAltered);
  EXPECT_TRUE(window.Command(u"frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page"));
  EXPECT_EQ(hook.Runs(), 1);
  EXPECT_EQ(PendingUiCount(UiCounter::kSettingsOpened), opened + 1);
  EXPECT_EQ(PendingUiCount(UiCounter::kSettingsAltered), altered + 1);
  EXPECT_EQ(OnSettingsSavedRuns(), 1u);
  // After Cancel a shown window is sent group 7 directly; after OK nothing is sent to it this way.
  EXPECT_TRUE(window.groups.empty()) << "the application's work refreshes the window after OK";
  EXPECT_TRUE(Journaled("SetUIValue(rect_v8_MAIN_FRAME")) << Journal();
}

TEST_F(Zm5_MainWndSettingsLaunchTest, AWindowNeverMadeHasNoPlacementSavedAfterOk) {
  SetEngineInt(kLanguageSetting, 1033);
  // The window object exists but was not shown, so it has no native window whose placement could
  // be saved.
  LaunchingMainWindow& window = MakeLauncher();
  ClearJournal();
  const auto hook = EndSettingsWith(IDOK);
  EXPECT_TRUE(window.Command(u"frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page"));
  EXPECT_EQ(hook.Runs(), 1);
  EXPECT_TRUE(Journaled("SetUIValue(rect_v8_DIALOG_SETTINGS, 16)")) << "the settings window keeps its own";
  // Here the name ends right after the prefix, so this finds a placement saved under an empty
  // window name; the next line looks for the main frame's own.
  EXPECT_FALSE(Journaled("SetUIValue(rect_v8_, ")) << Journal();
  EXPECT_FALSE(Journaled("SetUIValue(rect_v8_MAIN_FRAME")) << Journal();
  EXPECT_EQ(OnSettingsSavedRuns(), 1u);
}

TEST_F(Zm5_MainWndSettingsLaunchTest, LeavingWithoutOkHasAShownMainWindowReloadItsSettings) {
  const struct {
    bool shown;
    // The notification groups expected after Cancel: group 7 once for a shown window, none for one
    // that was not shown.
    std::vector<int> groups;
  } rows[] = {{true, {7}}, {false, {}}};
  for (const auto& row : rows) {
    LaunchingMainWindow& window = row.shown ? OpenLauncher() : MakeLauncher();
    const auto hook = EndSettingsWith(IDCANCEL);
    const uint32_t altered = PendingUiCount(UiCounter::kSettingsAltered);
    EXPECT_TRUE(window.Command(u"frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page"));
    EXPECT_EQ(hook.Runs(), 1);
    EXPECT_EQ(window.groups, row.groups) << row.shown;
    // The window did open, but without OK neither the altered count nor the engine's saved signal
    // may move.
    EXPECT_EQ(PendingUiCount(UiCounter::kSettingsAltered), altered) << row.shown;
    EXPECT_EQ(OnSettingsSavedRuns(), 0u) << row.shown;
  }
}

TEST_F(Zm5_MainWndSettingsLaunchTest, ALanguageThatCannotLoadIsRolledBackWithItsTexts) {
  SetEngineInt(kLanguageSetting, 1033);
  LaunchingMainWindow& window = MakeLauncher();
  // The interface language matches the stored 1033, so there is a language to go back to once the
  // new one fails.
  htmlui::SetUiLanguageId(1033);
  // The 1033 looked for in the journal below must come from the rollback and not from the set-up
  // above, so the journal is cleared in between.
  ClearJournal();
  // Stands in for a user who picks another language: the setting becomes 1031 while the window is
  // open, and OK then makes the program try to load it.
  const auto hook = EndSettingsWith(IDOK, [] { ASSERT_EQ(kdw::settings::SetProperty(kLanguageSetting, 1031), 0u); });
  EXPECT_TRUE(window.Command(u"frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page"));
  ASSERT_EQ(shown_.size(), 1u);
  // This is not a password prompt but the loader's message, which the hook counts and closes like
  // any other dialog that is not a settings window.
  EXPECT_EQ(refusedDialogs_, 1) << "the loader says what it could not load";
  int32_t stored = 0;
  ASSERT_EQ(kdw::settings::GetProperty(kLanguageSetting, &stored), 0u);
  EXPECT_EQ(stored, 1033);
  EXPECT_TRUE(Journaled("SetPropertyInt(zemrocfg://zemro5/Languages/Engine, 1033)")) << Journal();
  EXPECT_EQ(htmlui::UiLanguageId(), 1033u);
  EXPECT_NE(htmlui::ResourceModules().language.Module(), nullptr) << "the old language's texts are there again";
  // A failed language does not hold back the rest: the engine is still told once that the settings
  // were saved.
  EXPECT_EQ(OnSettingsSavedRuns(), 1u);
}

}  // namespace
