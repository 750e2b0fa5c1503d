/*
 * Runs the language behaviour and its set-up dialog against a simulated engine, whose language
 * list and installation result the tests set as properties. Most tests show a small page, attach
 * the behaviour and compare the combo's options as one string; the engine's journal and the
 * recorded message boxes reveal the calls behind them. The installation uses a real worker thread,
 * so a test must run the UI tasks itself until the worker has been joined. The last test opens the
 * real dialog and closes it from a hook.
 */
#include "settings/languages/ZmBehav_SettingsLanguages.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/base/runtime/TaskPool.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/EventTypes.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/DialogInitHook.h"
#include "settings/languages/LanguageList.h"
#include "settings/languages/ZmDlg_LangSetup.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";
constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";
constexpr char16_t kEngineLanguage[] = u"zemrocfg://zemro5/Languages/Engine";
constexpr char16_t kInstallResult[] = u"zemrocfg://enginesim/State/InstallLanguagesResult";
// Each entry is id, name and installed flag, so English and German are installed here and French
// is not.
constexpr char16_t kThreeLanguages[] = u"1033:English:1;1031:Deutsch:1;1036:Francais:0";
constexpr char kPage[] = "<div id=\"page\"><select id=\"language_combo\"></select></div>";

// The set-up dialog's answer without its window: OK ticks French, cancel changes nothing.
class ScriptedLanguages : public ZmBehav_SettingsLanguages {
 public:
  using ZmBehav_SettingsLanguages::ZmBehav_SettingsLanguages;

  INT_PTR answer = IDOK;
  int dialogs = 0;

 protected:
  // Replacing just this step keeps the modal loop out of the test, while the administrator check,
  // the copy of the list and the worker thread still run as in the program.
  INT_PTR RunSetupDialog(HWND) override {
    ++dialogs;
    if (answer == IDOK) {
      settings::SharedLanguageList().SetFlag(1036, true);
    }
    return answer;
  }
};

class ZmBehav_SettingsLanguagesTest : public adaptertest::AdapterTest {
 protected:
  // The built language module is copied into the host folder behind the program path, because the
  // message texts the tests compare are loaded from it. Administrator rights are the starting
  // point; a test that needs a plain user switches them off.
  ZmBehav_SettingsLanguagesTest() {
    const std::filesystem::path program = HostProgramFolder();
    std::filesystem::create_directories(program / "1033");
    std::filesystem::copy_file(ZM_LANGUAGE_MODULE, program / "1033" / "UILangRes.dll");
    EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
    suite::util::SetAdmin(true);
    win32::ClearRecorders();
  }
  // The shared list, the loaded module and the administrator flag belong to the process and would
  // otherwise carry over into the next test.
  ~ZmBehav_SettingsLanguagesTest() override {
    settings::SharedLanguageList().Forget();
    htmlui::ResourceModules().language.Free();
    suite::util::SetAdmin(false);
  }

  void Languages(std::u16string_view list) const { SetText(u"enginesim/State/Languages", list); }
  void Store(int32_t language) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(kEngineLanguage, language), 0u);
  }
  int32_t Stored() const {
    // Starts at -1, so a read that succeeds without writing a value does not pass for language 0.
    int32_t language = -1;
    EXPECT_EQ(apptest::Context(*app_).Core()->GetPropertyInt(kEngineLanguage, &language), 0u);
    return language;
  }
  HELEMENT PageElement() const { return Find(u"page"); }
  // "id name" per option, the current one marked with "*".
  std::string Options() const {
    std::string text;
    for (const htmlayout::dom::element& option : Find(u"language_combo").find_all(u"option")) {
      text += (text.empty() ? "" : "|") + crt::Utf16ToUtf8(option.get_attribute("value")) + " " +
              crt::Utf16ToUtf8(option.text()) + (option.get_state(STATE_CURRENT) ? "*" : "");
    }
    return text;
  }
  bool Journaled(const std::string& call) const { return Journal().find(call) != std::string::npos; }
  // The worker hands its end to the UI thread, which runs it as the tray window's pump would.
  void FinishInstall(ZmBehav_SettingsLanguages& languages) {
    // The worker is joined only inside its finish task, so the loop ends once that task has run on
    // this thread. The yield gives the worker time while the queue is still empty.
    while (languages.InstallRunning()) {
      apptest::Context(*app_).Tasks().RunOneGuiTask();
      std::this_thread::yield();
    }
    // A successful installation has only posted its refill event so far; dispatching the pending
    // messages delivers it.
    win32::testing::DispatchPending();
  }
};

TEST_F(ZmBehav_SettingsLanguagesTest, TheComboListsTheInstalledLanguagesAndSelectsTheCurrentOrStoresTheLastListed) {
  struct Case {
    const char16_t* list;
    int32_t stored;
    const char* options;
    int32_t storedAfter;
  };
  const Case cases[] = {
      {kThreeLanguages, 1031, "1033 English|1031 Deutsch*", 1031},
      {kThreeLanguages, 1033, "1033 English*|1031 Deutsch", 1033},
      // The current language is not installed: the last listed one takes its place.
      {kThreeLanguages, 1040, "1033 English|1031 Deutsch*", 1031},
      // Nothing listed: 0 is no language, so the stored one stays.
      {u"1036:Francais:0", 1040, "", 1040},
      {u"", 1040, "", 1040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(crt::Utf16ToUtf8(c.list) + " / " + std::to_string(c.stored));
    // A new page for each row leaves no current option from the row before, so the stored language
    // decides the selection.
    Show(kPage);
    Languages(c.list);
    Store(c.stored);
    ZmBehav_SettingsLanguages languages(*app_);
    languages.attached(PageElement());
    EXPECT_EQ(Options(), c.options);
    EXPECT_EQ(Stored(), c.storedAfter);
    EXPECT_EQ(Journaled("SetPropertyInt(zemrocfg://zemro5/Languages/Engine, 0)"), false);
    languages.detached(PageElement());
  }
}

TEST_F(ZmBehav_SettingsLanguagesTest, TheRefillEventRebuildsTheComboFromTheEngineOnlyInItsSinkingPhase) {
  Show(kPage);
  Languages(kThreeLanguages);
  Store(1033);
  ZmBehav_SettingsLanguages languages(*app_);
  languages.attached(PageElement());
  // The engine's answer changes after the first fill. The combo goes on showing German until a
  // refill really asks again, which makes a missed or an unwanted refill visible.
  Languages(u"1033:English:1;1036:Francais:1");
  struct Case {
    UINT cmd;
    UINT_PTR reason;
    const char* options;
  };
  const Case cases[] = {
      {kGroupNotificationEvent, kLanguagesRefillReason, "1033 English*|1031 Deutsch"},
      {kGroupNotificationEvent | SINKING, 5, "1033 English*|1031 Deutsch"},
      {kGroupNotificationEvent | SINKING, kLanguagesRefillReason, "1033 English*|1036 Francais"},
  };
  // The rows share one combo, so their order matters: the two events that must change nothing come
  // before the one that refills.
  for (const Case& c : cases) {
    BEHAVIOR_EVENT_PARAMS event;
    event.cmd = c.cmd;
    event.reason = c.reason;
    event.heTarget = PageElement();
    languages.handle_event(PageElement(), event);
    EXPECT_EQ(Options(), c.options) << c.cmd << " " << c.reason;
  }
  languages.detached(PageElement());
}

TEST_F(ZmBehav_SettingsLanguagesTest, OnlyAnAdministratorReachesTheDialogAndCancelStartsNoInstallation) {
  Show(kPage);
  Languages(kThreeLanguages);
  Store(1033);
  ScriptedLanguages languages(*app_);
  languages.attached(PageElement());

  EXPECT_FALSE(languages.OnCommand(u"other", PageElement(), PageElement()));
  suite::util::SetAdmin(false);
  // The answer is the same as for an unknown command, so the message box and the dialog counter
  // below are what tell the two apart.
  EXPECT_FALSE(languages.OnCommand(u"install_lang", PageElement(), PageElement()));
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Only an administrator can install or remove languages.");
  EXPECT_EQ(boxes[0].type, MB_ICONINFORMATION);
  EXPECT_EQ(languages.dialogs, 0);

  suite::util::SetAdmin(true);
  languages.answer = IDCANCEL;
  EXPECT_TRUE(languages.OnCommand(u"install_lang", PageElement(), PageElement()));
  EXPECT_EQ(languages.dialogs, 1);
  EXPECT_FALSE(languages.InstallRunning());
  EXPECT_FALSE(Journaled("InstallLanguages"));
  // The window is disabled only when an installation starts, so after a cancel it must still
  // accept input.
  EXPECT_TRUE(IsWindowEnabled(window_->Hwnd()));
  languages.detached(PageElement());
}

TEST_F(ZmBehav_SettingsLanguagesTest, TheInstallationResultRefillsOnSuccessStaysQuietOnCancelAndShowsAnyError) {
  struct Case {
    int32_t result;
    const char* options;
    bool shown;
  };
  const Case cases[] = {
      {0, "1033 English*|1031 Deutsch|1036 Francais", false},
      {1223, "1033 English*|1031 Deutsch", false},
      {5, "1033 English*|1031 Deutsch", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // The recorded boxes are counted for each row, so those of an earlier row must be gone.
    win32::ClearRecorders();
    Show(kPage);
    Languages(kThreeLanguages);
    Store(1033);
    // Sets the result the simulated engine will give for the installation: 0 for success, 1223 for
    // a cancel and 5 as an example of an error.
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(kInstallResult, c.result), 0u);
    ScriptedLanguages languages(*app_);
    languages.attached(PageElement());

    // The refill arrives as a posted event, so the behaviour has to be registered with the element
    // here. Calling attached directly, as above, does not do that.
    Find(u"page").attach_event_handler(&htmlayout::event_handler::element_proc,
                                       static_cast<htmlayout::event_handler*>(&languages), HANDLE_BEHAVIOR_EVENT);
    EXPECT_TRUE(languages.OnCommand(u"install_lang", PageElement(), PageElement()));
    FinishInstall(languages);
    // The 3 counts all records handed over, not the ticked ones: unchanged languages go to the
    // engine along with French.
    EXPECT_TRUE(Journaled("InstallLanguages(3, 0)")) << Journal();

    EXPECT_TRUE(IsWindowEnabled(window_->Hwnd()));
    // French was ticked in every row, yet it appears only after result 0, because the other
    // results post no refill and the combo keeps its first two options.
    EXPECT_EQ(Options(), c.options);
    const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(boxes[0].type, MB_OK);
      EXPECT_EQ(boxes[0].text.rfind(u"The languages could not be installed or removed: ", 0), 0u);
      // No percent sign may remain, which shows that the placeholder in the message was filled.
      EXPECT_EQ(boxes[0].text.find(u"%"), std::u16string::npos);
      // Text beyond the fixed beginning shows that a description of the error follows it.
      EXPECT_GT(boxes[0].text.size(), std::u16string_view(u"The languages could not be installed or removed: ").size());
    }
    languages.detached(PageElement());
  }
}

TEST_F(ZmBehav_SettingsLanguagesTest, TheSetupDialogOffersEveryListedLanguageButTheCurrentOneInItsTallList) {
  Languages(kThreeLanguages);
  Store(1031);
  // The dialog only reads the shared list and no behaviour is attached in this test, so the list
  // is fetched by hand.
  ASSERT_TRUE(settings::SharedLanguageList().Fetch(*apptest::Context(*app_).Core()));
  // Only this test opens the real dialog, so the common resource module is loaded here and not in
  // the fixture.
  std::filesystem::copy_file(ZM_COMMON_MODULE, HostProgramFolder() / "CommonRes.dll");
  ASSERT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
  std::string offered;
  std::u16string size;
  // The hook reads the options from inside the running dialog and then ends it, so DoModal returns
  // without a user.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    // Casting to a reference throws if some other dialog reaches the hook, so the checks below
    // cannot run on the wrong one.
    auto& setup = dynamic_cast<ZmDlg_LangSetup&>(dialog);
    htmlayout::dom::element languages = setup.GetElementW(u"languages");
    ASSERT_TRUE(languages.is_valid());
    size = languages.get_attribute("size") != nullptr ? languages.get_attribute("size") : u"";
    for (const htmlayout::dom::element& option : languages.find_all(u"option")) {
      offered += (offered.empty() ? "" : "|") + crt::Utf16ToUtf8(option.get_attribute("value")) +
                 (option.get_state(STATE_CHECKED) ? "+" : "");
    }
    dialog.EndDialog(IDCANCEL);
  });
  ZmDlg_LangSetup dialog(*app_, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The values gathered in the hook mean something only if it ran, so its single run is checked
  // before them.
  EXPECT_EQ(hook.Runs(), 1);
  EXPECT_EQ(size, u"46");
  // English is installed and ticked, French is offered without a tick, and German is absent
  // because 1031 is the stored language.
  EXPECT_EQ(offered, "1033+|1036");
  htmlui::ResourceModules().common.Free();
}

}  // namespace
