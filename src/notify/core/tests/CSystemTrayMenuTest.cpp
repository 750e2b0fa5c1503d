// The tray menu as the icon's clicks open it, with the menu resource of the English language module.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingTraySink.h"
#include "engine/DataLibrary.h"
#include "engine/DataLibraryExports.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "registry/Registry.h"
#include "shell/MachineObjects.h"
#include "shell/NotificationArea.h"
#include "suite/settings/Settings.h"
#include "win32/Desktop.h"
#include "win32/Menus.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using notifytest::ProgramFolder;
using notifytest::RecordingTraySink;

// The installation folder as the program names it. The fixture fills the same folder through
// ProgramFolder() and then loads the language module by this path, so the two must stay in step.
constexpr const char16_t* kProgramFolderPath = u"C:\\Program Files\\ZEMRO Software\\Zemro";

// Writes one string value under the installation's registry key, creating the key when it is
// missing. The byte count includes the terminating zero, as REG_SZ wants: a value of two
// characters takes 6 bytes. A failed ASSERT leaves this helper only, and the calling test goes on.
void SetInstallationValue(const char16_t* name, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// What a case changes of the engine, the installation and the program before the menu opens.
struct MenuSetup {
  std::vector<const char*> installed = {};  // installer components
  // Provider name and state. In the shields case, states 0 and 2 count as off and 3 as running,
  // while the Exchange and SharePoint shields already serve at 1.
  std::vector<std::pair<const char*, int>> providers = {};
  int firewallEnabled = 1;  // the firewall's own state and its setting
  bool firewallInstalled = true;
  int internetLock = 0;
  int silent = 0;
  // 1 greys the definitions item and 0 the program item; the default 2 leaves both usable.
  int updateStatus = 2;
  bool lastPopup = true;
  int sandmoorEnabled = 1;
  bool sandmoorRebootPending = false;
  // Written only when it is not 0, so it cannot be taken back within a test.
  int exitInTray = 0;
};

// Gives each test an installation in a temporary prefix, a simulated engine and a tray whose sink
// records what the menu commands ask for. A test creates the tray window first, then calls Apply
// for the state it wants and opens the menu or sends a command.
class CSystemTrayMenuTest : public ::testing::Test {
 protected:
  CSystemTrayMenuTest() {
    // The flag is shared by the whole process, so an earlier test that ran the exit command could
    // have left it set.
    notify::SetShuttingDown(false);
    win32::ClearShownMenus();
    const std::filesystem::path program = ProgramFolder();
    // 1033 is the Windows language id of US English, and setup is the folder where Apply writes
    // the list of installed components.
    std::filesystem::create_directories(program / "1033");
    std::filesystem::create_directories(program / "setup");
    std::filesystem::copy_file(ZM_LANGUAGE_MODULE, program / "1033" / "UILangRes.dll");
    SetInstallationValue(u"ProgramFolder", kProgramFolderPath);
    SetInstallationValue(u"SetupFolder", std::u16string(kProgramFolderPath) + u"\\setup");
    // Loaded as data, the module serves its menu and texts without running any of its code.
    language_ = LoadLibraryExW(u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll", nullptr,
                               LOAD_LIBRARY_AS_DATAFILE);
    // The firewall interface comes from a load of the data library made here, and the sink hands
    // it to the tray.
    firewallLibrary_.Load(std::u16string(kProgramFolderPath) + u"\\" + engine::kDataLibraryFileName);
    firewallLibrary_.GetFirewall(&firewall_);
    sink_.core = &engine_.Core();
    sink_.firewall = firewall_;
    sink_.menuModule = language_;
  }
  // The body runs before the members go, so the tray window still exists while its left-over
  // messages are thrown away.
  ~CSystemTrayMenuTest() override {
    win32::ClearShownMenus();
    win32::testing::DiscardPending();
    FreeLibrary(language_);
  }

  // Brings the machine into the state of one case. setup.ini and the plain settings are rewritten
  // on each call, but provider states are only set for the names given, and neither the restart
  // marker nor ExitInTray is ever taken back. Within one test those carry over to later cases, so
  // the order of a table matters.
  void Apply(const MenuSetup& setup) {
    std::ofstream ini(ProgramFolder() / "setup" / "setup.ini", std::ios::trunc);
    ini << "[product.groups]\r\n";
    for (const char* component : setup.installed) {
      ini << component << "=1\r\n";
    }
    ini.close();
    for (const auto& [name, state] : setup.providers) {
      SetSetting((std::u16string(u"zemrocfg://enginesim/Providers/") + Wide(name)).c_str(), state);
    }
    // The engine's firewall state and the user's setting always change together here; no case has
    // them disagree.
    SetSetting(u"zemrocfg://enginesim/State/FirewallEnabled", setup.firewallEnabled);
    SetSetting(u"zemrocfg://zemro5/Firewall/Enabled", setup.firewallEnabled);
    SetSetting(u"zemrocfg://Firewall/Firewall/InternetLock", setup.internetLock);
    SetSetting(u"zemrocfg://enginesim/State/SilentMode", setup.silent);
    SetSetting(u"zemrocfg://zemro5/Sandmoor/Enabled", setup.sandmoorEnabled);
    // Nothing removes the marker file again, so a case that sets this belongs at the end of its
    // table.
    if (setup.sandmoorRebootPending) {
      // The folder's name differs in case only: the program's path finds it all the same.
      std::ofstream(ProgramFolder() / "setup" / "snxreboot.txt") << "1";
    }
    if (setup.exitInTray != 0) {
      const int32_t value = setup.exitInTray;
      ASSERT_EQ(engine_.Core().SetUIValue(u"ExitInTray", &value, sizeof value), 0u);
    }
    sink_.firewallInstalled = setup.firewallInstalled;
    sink_.updateStatus = setup.updateStatus;
    sink_.lastPopup = setup.lastPopup;
  }

  // Widens character by character, which is right for the plain ASCII names used here.
  static std::u16string Wide(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
  }
  // The ASSERT ends this helper and not the test that called it.
  static void SetSetting(const char16_t* url, int32_t value) { ASSERT_EQ(kdw::settings::SetProperty(url, value), 0u); }

  // A right click on the icon: the menu as it was shown.
  std::vector<win32::MenuItemCopy> OpenMenu() {
    // Cleared first, so that the last menu recorded can only come from this click. The click waits
    // in the queue until DispatchPending, and an empty result means that no menu was shown.
    win32::ClearShownMenus();
    EXPECT_TRUE(shell::InjectTrayEvent(tray_.GetSafeHwnd(), kTrayIconId, WM_RBUTTONUP, POINT{1800, 1050}));
    win32::testing::DispatchPending();
    const std::vector<win32::ShownMenu> shown = win32::ShownMenus();
    return shown.empty() ? std::vector<win32::MenuItemCopy>{} : shown.back().items;
  }

  // Searches depth first through the submenus. An item that opens a submenu never matches itself,
  // since it is no command. The result points into the vector passed in, which must outlive it.
  static const win32::MenuItemCopy* Find(const std::vector<win32::MenuItemCopy>& items, UINT id) {
    for (const win32::MenuItemCopy& item : items) {
      if (item.id == id && item.submenu.empty()) {
        return &item;
      }
      if (const win32::MenuItemCopy* inner = Find(item.submenu, id)) {
        return inner;
      }
    }
    return nullptr;
  }

  // The order of these members matters. The prefix and the machine's objects must exist before the
  // engine and the tray use them, and the tray, declared last, is destroyed first while its sink
  // and engine are still there.
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects machine_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  engine::DataLibrary firewallLibrary_;
  IZemroFirewall* firewall_ = nullptr;
  HMODULE language_ = nullptr;
  RecordingTraySink sink_;
  CSystemTray tray_{sink_, sink_};
};

// Reads the submenu of the second top-level item. Its first entry switches the shields on: with
// some off it shows text 361 with their number, with none off it is grey and shows text 363.
TEST_F(CSystemTrayMenuTest, TheShieldsItemCountsTheShieldsThatAreOff) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  struct Case {
    const char* name;
    MenuSetup setup;
    const char16_t* shieldsText;
    bool shieldsOnGrey;
  };
  // Eight components: the case that uses them gives seven a provider state, and the firewall
  // follows its own setting.
  const std::vector<const char*> all = {"zis_cmp_fw",  "zis_shl_fil",  "zis_shl_mai", "zis_shl_spm",
                                        "zis_shl_web", "zis_shl_exch", "zis_shl_shp", "zis_cmp_secdns"};
  // The first case must stay first, because it needs providers that no Apply has set yet. In the
  // second one states 0 and 2 count and Exchange at 1 does not, which makes 2. The mail shield set
  // to 0 in the fourth stays at 0 for the cases after it, without effect, as it is not installed
  // there.
  const Case cases[] = {
      {"an installed component without a provider is no shield that is off",
       {.installed = {"zis_shl_spm", "zis_cmp_secdns"}},
       u"text 363",
       true},
      {"two off, the Exchange shield serving",
       {.installed = {"zis_shl_fil", "zis_shl_web", "zis_shl_exch"},
        .providers = {{"FileSystemShield", 0}, {"WebShield", 2}, {"ExchangeShield", 1}}},
       u"text 361 with 2",
       false},
      {"all running",
       {.installed = all,
        .providers = {{"FileSystemShield", 3},
                      {"EmailShield", 3},
                      {"AntiSpamShield", 3},
                      {"WebShield", 3},
                      {"ExchangeShield", 3},
                      {"SharepointShield", 1},
                      {"ZuzuvuRudOzavuv", 3}}},
       u"text 363",
       true},
      {"a shield that is not installed does not count",
       {.installed = {"zis_shl_web"}, .providers = {{"WebShield", 3}, {"EmailShield", 0}}},
       u"text 363",
       true},
      {"the firewall off counts once it is installed",
       {.installed = {"zis_shl_web"}, .providers = {{"WebShield", 3}}, .firewallEnabled = 0},
       u"text 361 with 1",
       false},
      {"a firewall the program does not know installed does not count",
       {.installed = {"zis_shl_web"},
        .providers = {{"WebShield", 3}},
        .firewallEnabled = 0,
        .firewallInstalled = false},
       u"text 363",
       true},
  };
  for (const Case& c : cases) {
    Apply(c.setup);
    const std::vector<win32::MenuItemCopy> items = OpenMenu();
    // The checks below index into the menu, so a menu that is too short must stop the test here.
    ASSERT_GE(items.size(), 6u) << c.name;
    const std::vector<win32::MenuItemCopy>& shields = items[1].submenu;
    ASSERT_GE(shields.size(), 3u) << c.name;
    EXPECT_EQ(shields[0].text, c.shieldsText) << c.name;
    EXPECT_EQ(shields[0].id, ID_TRAY_SHIELDS_ON) << c.name;
    EXPECT_EQ((shields[0].state & MF_GRAYED) != 0, c.shieldsOnGrey) << c.name;
    // The third entry offers ten minutes whatever the shields' state, so it is checked in each
    // case.
    EXPECT_EQ(shields[2].text, u"text 362 with 10") << c.name;
  }
}

TEST_F(CSystemTrayMenuTest, TheItemsFollowTheirConditions) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  // Shown means present and neither grey nor checked.
  enum class Look { absent, shown, grey, checked };
  struct Case {
    const char* name;
    MenuSetup setup;
    UINT id;
    Look look;
    const char16_t* text;
  };
  // Each row names the item it looks at, so several rows can share a setup. Only the wording of
  // the internet lock is compared; a null text skips that check. The row waiting for a restart
  // stands last because its marker file stays, and it would hide the safe desktop in any row after
  // it.
  const Case cases[] = {
      {"the internet unlocked", {}, ID_TRAY_INTERNET_LOCK, Look::shown, u"Lock the &internet"},
      {"the internet locked", {.internetLock = 1}, ID_TRAY_INTERNET_LOCK, Look::shown, u"text 555"},
      {"the firewall off", {.firewallEnabled = 0}, ID_TRAY_INTERNET_LOCK, Look::absent, nullptr},
      {"silent mode", {.silent = 1}, ID_TRAY_SILENT_MODE, Look::checked, nullptr},
      {"not silent", {}, ID_TRAY_SILENT_MODE, Look::shown, nullptr},
      {"no update under way: definitions", {}, ID_TRAY_UPDATE_DEFINITIONS, Look::shown, nullptr},
      {"no update under way: program", {}, ID_TRAY_UPDATE_PROGRAM, Look::shown, nullptr},
      {"a definitions update runs", {.updateStatus = 1}, ID_TRAY_UPDATE_DEFINITIONS, Look::grey, nullptr},
      {"a program update runs", {.updateStatus = 0}, ID_TRAY_UPDATE_PROGRAM, Look::grey, nullptr},
      {"a last popup", {}, ID_TRAY_SHOW_LAST_POPUP, Look::shown, nullptr},
      {"no last popup", {.lastPopup = false}, ID_TRAY_SHOW_LAST_POPUP, Look::grey, nullptr},
      {"the safe desktop", {.installed = {"zis_cmp_sdmoor"}}, ID_TRAY_SANDMOOR, Look::shown, nullptr},
      {"the safe desktop not installed", {}, ID_TRAY_SANDMOOR, Look::absent, nullptr},
      {"the safe desktop switched off",
       {.installed = {"zis_cmp_sdmoor"}, .sandmoorEnabled = 0},
       ID_TRAY_SANDMOOR,
       Look::absent,
       nullptr},
      {"the safe desktop waits for a restart",
       {.installed = {"zis_cmp_sdmoor"}, .sandmoorRebootPending = true},
       ID_TRAY_SANDMOOR,
       Look::absent,
       nullptr},
  };
  for (const Case& c : cases) {
    Apply(c.setup);
    const std::vector<win32::MenuItemCopy> items = OpenMenu();
    ASSERT_FALSE(items.empty()) << c.name;
    const win32::MenuItemCopy* item = Find(items, c.id);
    // Find also looks through the submenus, so absent means nowhere in the menu.
    if (c.look == Look::absent) {
      EXPECT_EQ(item, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(item, nullptr) << c.name;
    // Both flags are compared for each item found, so a checked item must not be grey and a grey
    // one must not be checked.
    EXPECT_EQ((item->state & MF_GRAYED) != 0, c.look == Look::grey) << c.name;
    EXPECT_EQ((item->state & MF_CHECKED) != 0, c.look == Look::checked) << c.name;
    if (c.text != nullptr) {
      EXPECT_EQ(item->text, c.text) << c.name;
    }
  }
}

// Opening the menu should only look at the lock. A change batch begun just to read it would show
// up in the engine's journal.
TEST_F(CSystemTrayMenuTest, ReadingTheInternetLockOpensNoChangeBatch) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  Apply({.internetLock = 1});
  // Cleared after Apply, whose own writes to the settings are not what is tested.
  engine_.ClearJournal();
  OpenMenu();
  const std::string journal = engine_.Journal();
  // Shows that the menu did read the lock; without this the next check would also pass on an empty
  // journal.
  EXPECT_NE(journal.find("Firewall::GetPropertyInt(zemrocfg://Firewall/Firewall/InternetLock)"), std::string::npos)
      << journal;
  EXPECT_EQ(journal.find("Firewall::BeginChanges"), std::string::npos) << journal;
}

TEST_F(CSystemTrayMenuTest, ExitIsAppendedWhenTheEngineKeepsItInTheTray) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  // The case without Exit has to come first, since Apply does not set ExitInTray back to 0.
  Apply({});
  EXPECT_EQ(Find(OpenMenu(), ID_TRAY_EXIT), nullptr);
  Apply({.exitInTray = 1});
  const std::vector<win32::MenuItemCopy> items = OpenMenu();
  ASSERT_FALSE(items.empty());
  // The item stands at the very end of the top level, after everything from the menu resource.
  EXPECT_EQ(items.back().id, ID_TRAY_EXIT);
  EXPECT_EQ(items.back().text, u"Exit");
}

TEST_F(CSystemTrayMenuTest, ARightClickShowsTheMenuAtTheCursorWithItsDefaultBoldAndRunsTheChoice) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  Apply({});
  SetCursorPos(1800, 1050);
  // The choice is scripted before the click, because the menu is opened and answered within the
  // dispatching below.
  win32::ScriptMenuChoice(ID_TRAY_OPEN);
  EXPECT_TRUE(shell::InjectTrayEvent(tray_.GetSafeHwnd(), kTrayIconId, WM_RBUTTONUP, POINT{1800, 1050}));
  win32::testing::DispatchPending();
  const std::vector<win32::ShownMenu> shown = win32::ShownMenus();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, tray_.GetSafeHwnd());
  EXPECT_EQ(shown[0].at.x, 1800);
  EXPECT_EQ(shown[0].at.y, 1050);
  ASSERT_FALSE(shown[0].items.empty());
  EXPECT_EQ(shown[0].items[0].id, ID_TRAY_OPEN);
  EXPECT_NE(shown[0].items[0].state & MF_DEFAULT, 0u) << "the default item is bold";
  // The chosen id goes the whole way from the menu to the program's operation, and exactly once.
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"open"});
}

TEST_F(CSystemTrayMenuTest, ALeftClickOnTheIconRunsTheFirstItem) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  const HWND window = tray_.GetSafeHwnd();
  // A release without a press before it: the button may have gone down over something else.
  EXPECT_TRUE(shell::InjectTrayEvent(window, kTrayIconId, WM_LBUTTONUP));
  win32::testing::DispatchPending();
  EXPECT_TRUE(sink_.calls.empty()) << "a button that went down elsewhere runs nothing";
  EXPECT_TRUE(shell::InjectTrayEvent(window, kTrayIconId, WM_LBUTTONDOWN));
  EXPECT_TRUE(shell::InjectTrayEvent(window, kTrayIconId, WM_LBUTTONUP));
  win32::testing::DispatchPending();
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"open"});
  EXPECT_TRUE(win32::ShownMenus().empty());
  // Without the language module there is no menu to take a first item from. A full left click then
  // runs nothing, and a right click shows nothing.
  sink_.menuModule = nullptr;
  sink_.calls.clear();
  EXPECT_TRUE(shell::InjectTrayEvent(window, kTrayIconId, WM_LBUTTONDOWN));
  EXPECT_TRUE(shell::InjectTrayEvent(window, kTrayIconId, WM_LBUTTONUP));
  EXPECT_TRUE(shell::InjectTrayEvent(window, kTrayIconId, WM_RBUTTONUP));
  win32::testing::DispatchPending();
  EXPECT_TRUE(sink_.calls.empty()) << "without the menu there is no default command";
  EXPECT_TRUE(win32::ShownMenus().empty());
}

TEST_F(CSystemTrayMenuTest, ChoosingTheShieldsAndSilentModeItemsReachesTheirOperations) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  struct Case {
    const char* name;
    MenuSetup setup;
    UINT id;
    const char16_t* call;
  };
  // The first number is the time in milliseconds: an hour is 60 * 60 * 1000 = 3600000 and ten
  // minutes are 600000. Until restart and permanently both pass 0 and differ only in the last
  // number. The silent mode item passes the opposite of the state it finds.
  const Case cases[] = {
      {"off for an hour", {}, ID_TRAY_SHIELDS_OFF_HOUR, u"stop all 3600000 0"},
      {"off permanently", {}, ID_TRAY_SHIELDS_OFF_PERMANENTLY, u"stop all 0 1"},
      {"off for ten minutes", {}, ID_TRAY_SHIELDS_OFF_TEN_MINUTES, u"stop all 600000 0"},
      {"off until restart", {}, ID_TRAY_SHIELDS_OFF_UNTIL_RESTART, u"stop all 0 0"},
      {"silent mode switched on", {}, ID_TRAY_SILENT_MODE, u"silent mode 1 1 1"},
      {"silent mode switched off", {.silent = 1}, ID_TRAY_SILENT_MODE, u"silent mode 0 1 1"},
  };
  for (const Case& c : cases) {
    Apply(c.setup);
    sink_.calls.clear();
    // Sent straight to the window, without opening a menu. SendMessageW returns once the command
    // has run, so the calls can be read at once.
    SendMessageW(tray_.GetSafeHwnd(), WM_COMMAND, c.id, 0);
    EXPECT_EQ(sink_.calls, std::vector<std::u16string>{c.call}) << c.name;
  }
}

TEST_F(CSystemTrayMenuTest, ChoosingTheOtherItemsReachesTheEngineAndTheProgram) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  struct Case {
    const char* name;
    MenuSetup setup;
    UINT id;
    std::vector<std::u16string> calls;
    // Text that the engine's journal must contain; the list after it holds text that must not
    // appear. Both are searched as parts of the whole journal.
    std::vector<const char*> journalHas = {};
    std::vector<const char*> journalLacks = {};
    // What the sink answers when the command shows a message; the next field is the outcome of its
    // password question.
    int messageAnswer = IDYES;
    bool passwordPasses = true;
  };
  const char* const enabledFile =
      "SetProviderPropertyInt(FileSystemShield, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 1) -> 0";
  const char* const enabledWeb =
      "SetProviderPropertyInt(WebShield, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 1) -> 0";
  // In the first case both installed shields are enabled, but only the file shield, at state 0, is
  // started; the web shield at 3 runs already, and the mail shield is not installed and so not
  // touched. In the second the engine is asked whether the firewall filters and is told nothing
  // more. Refusing the question or the password leaves just the question in the list.
  const Case cases[] = {
      {"shields on: every installed one enabled, the stopped one started, the firewall switched on",
       {.installed = {"zis_cmp_fw", "zis_shl_fil", "zis_shl_web"},
        .providers = {{"FileSystemShield", 0}, {"WebShield", 3}},
        .firewallEnabled = 0},
       ID_TRAY_SHIELDS_ON,
       {},
       {enabledFile, enabledWeb, "Provider(FileSystemShield)::Start() -> 0", "Firewall::Enable(1) -> 0"},
       {"Provider(WebShield)::Start", "SetProviderPropertyInt(EmailShield"}},
      {"shields on leaves a firewall that filters",
       {.installed = {"zis_cmp_fw"}, .firewallEnabled = 1},
       ID_TRAY_SHIELDS_ON,
       {},
       {"Firewall::IsEnabled() -> 1"},
       {"Firewall::Enable"}},
      {"locking asks first",
       {},
       ID_TRAY_INTERNET_LOCK,
       {u"message [text 556] 36", u"command app:set_network_lock:on 0"}},
      {"locking refused", {}, ID_TRAY_INTERNET_LOCK, {u"message [text 556] 36"}, {}, {}, IDNO},
      {"unlocking asks nothing", {.internetLock = 1}, ID_TRAY_INTERNET_LOCK, {u"command app:set_network_lock:off 0"}},
      {"definitions update behind the password",
       {},
       ID_TRAY_UPDATE_DEFINITIONS,
       {u"password 406", u"command {load_page:page_update}{click_button:#update_definitions} 0"}},
      {"program update behind the password",
       {},
       ID_TRAY_UPDATE_PROGRAM,
       {u"password 406", u"command update_program_or_show_intersititial 0"}},
      {"an update the password refused", {}, ID_TRAY_UPDATE_PROGRAM, {u"password 406"}, {}, {}, IDYES, false},
      {"the safe-browsing desktop", {}, ID_TRAY_SANDMOOR, {u"sandmoor [] list", u"track page sandmoor_menu []"}},
      {"about", {}, ID_TRAY_ABOUT, {u"settings page settings_about"}},
      {"authorization", {}, ID_TRAY_AUTHORIZATION, {u"authorization"}},
      {"the last popup again", {}, ID_TRAY_SHOW_LAST_POPUP, {u"last popup again"}},
  };
  for (const Case& c : cases) {
    Apply(c.setup);
    sink_.calls.clear();
    // The answers are set before the command is sent, because it asks its questions while it runs.
    sink_.messageAnswer = c.messageAnswer;
    sink_.passwordPasses = c.passwordPasses;
    engine_.ClearJournal();
    SendMessageW(tray_.GetSafeHwnd(), WM_COMMAND, c.id, 0);
    // The whole list is compared, so one call too many or in the wrong order fails as well.
    EXPECT_EQ(sink_.calls, c.calls) << c.name;
    const std::string journal = engine_.Journal();
    for (const char* line : c.journalHas) {
      EXPECT_NE(journal.find(line), std::string::npos) << c.name << ": " << line << "\n" << journal;
    }
    for (const char* line : c.journalLacks) {
      EXPECT_EQ(journal.find(line), std::string::npos) << c.name << ": " << line << "\n" << journal;
    }
  }
}

TEST_F(CSystemTrayMenuTest, ShieldsOnNeedsTheEngine) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  // There is work to do here, a stopped shield and a firewall that is off, so an empty journal
  // means that the command gave up and not that nothing was needed.
  Apply({.installed = {"zis_cmp_fw", "zis_shl_fil"}, .providers = {{"FileSystemShield", 0}}, .firewallEnabled = 0});
  sink_.core = nullptr;
  engine_.ClearJournal();
  SendMessageW(tray_.GetSafeHwnd(), WM_COMMAND, ID_TRAY_SHIELDS_ON, 0);
  EXPECT_EQ(engine_.Journal(), "");
}

// Takes away one of the two at a time, so that each is shown to be needed by itself.
TEST_F(CSystemTrayMenuTest, SilentModeNeedsTheMenuAndTheEngine) {
  ASSERT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
  Apply({});
  sink_.menuModule = nullptr;
  SendMessageW(tray_.GetSafeHwnd(), WM_COMMAND, ID_TRAY_SILENT_MODE, 0);
  // The menu comes back before the engine goes, so the second command lacks the engine alone.
  sink_.menuModule = language_;
  sink_.core = nullptr;
  SendMessageW(tray_.GetSafeHwnd(), WM_COMMAND, ID_TRAY_SILENT_MODE, 0);
  EXPECT_TRUE(sink_.calls.empty());
}

}  // namespace
