/*
 * Covers adapters that show one or several engine settings as a single value, from a named integer
 * to the proxy data and the settings password. A typical test seeds the engine, loads into a page
 * element, changes the element, saves, and reads the engine again through the fixture's helpers.
 * The journal of calls adds what stored values cannot show, such as a save that wrote nothing or a
 * secret that was not logged. Queued failures check that an error is answered and that the page's
 * value stays.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWnd.h"
#include "settings/adapters/ZmCfg_DustRanger.h"
#include "settings/adapters/ZmCfg_HardenedMode.h"
#include "settings/adapters/ZmCfg_Proxy.h"
#include "settings/adapters/ZmCfg_RegInt.h"
#include "settings/interfaces/ZmConfigFactory.h"

namespace {

using adaptertest::AdapterTest;

constexpr char16_t kTask[] = u"{00000000-0000-4000-8000-00000000000A}";
constexpr char16_t kPasswordPath[] = u"zemro5/Common/Password";

class SingleValueAdaptersTest : public AdapterTest {
 protected:
  DWORD Load(std::u16string_view id, const std::u16string& context = u"") {
    return htmlui::LoadBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(id), context);
  }
  DWORD Save(std::u16string_view id, const std::u16string& context = u"") {
    return htmlui::SaveBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(id), context);
  }
  // What a page confirmed saves: only the values whose setting could be read.
  DWORD Confirm(std::u16string_view id) { return htmlui::IsBoundValueSaved(Find(id)) ? Save(id) : 0; }
  void Type(std::u16string_view id, const json::value& value) { Find(id).set_value(value); }
  std::u16string Shown(std::u16string_view id) const { return htmlui::ValueText(Find(id).get_value().raw()); }
  bool Checked(std::u16string_view id) const { return Find(id).get_state(STATE_CHECKED); }
  bool Has(const std::string& line) const { return Journal().find(line) != std::string::npos; }
  void SetInt(const char16_t* url, int32_t value) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(url, value), 0u);
  }
  int32_t Int(const char16_t* url) const {
    // -999 stands for a failed read, so no case may use it as a stored value.
    int32_t value = -999;
    return apptest::Context(*app_).Core()->GetPropertyInt(url, &value) == 0 ? value : -999;
  }
  void SetTask(std::u16string_view name, std::u16string_view text) const {
    // The ***TaskGUID*** mark stays in the path; the task itself goes to the engine as a separate
    // argument.
    const std::u16string url = u"zemrocfg://zemro5/***TaskGUID***/" + std::u16string(name);
    ASSERT_EQ(apptest::Context(*app_).Core()->SetTaskPropertyString(kTask, url.c_str(), std::u16string(text).c_str()),
              0u);
  }
  std::u16string Task(std::u16string_view name) const {
    const std::u16string url = u"zemrocfg://zemro5/***TaskGUID***/" + std::u16string(name);
    std::u16string text(4000, u'\0');
    if (apptest::Context(*app_).Core()->GetTaskPropertyString(kTask, url.c_str(), text.data(), 4000) != 0) {
      return u"<unset>";
    }
    // Going through c_str cuts the text at its first zero, which drops the unused rest of the 4000
    // units.
    return text.c_str();
  }
  std::u16string StoredProxy() const {
    DWORD numbers[3] = {};
    std::u16string texts[3] = {std::u16string(260, u'\0'), std::u16string(260, u'\0'), std::u16string(260, u'\0')};
    if (apptest::Context(*app_).Core()->GetProxySettings(&numbers[0], &numbers[1], &numbers[2], texts[0].data(), 260,
                                                         texts[1].data(), 260, texts[2].data(), 260) != 0) {
      return u"<failed>";
    }
    return crt::Utf8ToUtf16(std::to_string(numbers[0]) + "|" + std::to_string(numbers[1]) + "|" +
                            std::to_string(numbers[2]) + "|") +
           texts[0].c_str() + u"|" + texts[1].c_str() + u"|" + texts[2].c_str();
  }
  std::string EngineStore() const {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\settings.ini", host), 0u);
    // Reads the raw settings file behind the engine's interface, so a search finds a text no
    // matter under which key it was kept.
    std::ifstream file(host);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

TEST_F(SingleValueAdaptersTest, ANamedUiIntegerTravelsAsFourBytesAndIsLeftAloneWhenNeverStored) {
  const json::value initial(std::u16string_view(u"kept"));
  // There is no element here, so the adapter's starting value comes from the initial argument; a
  // load that finds nothing answers 0 and must keep it.
  const std::unique_ptr<ZmCfg_Item> never =
      apptest::Services(*app_).GetValueAdapterFactory()->Create(nullptr, &initial.raw(), nullptr, u"reg:never_stored");
  ASSERT_NE(never, nullptr);
  EXPECT_EQ(never->Load(), 0u);
  EXPECT_EQ(never->Value().get_string(), u"kept") << "a value never stored leaves the adapter's alone";
  EXPECT_FALSE(IsAutoOpenScanResultsOn());

  Show("<input id=reg type=text RW=\"reg:my_counter\">");

  Type(u"reg", json::value(7));
  EXPECT_EQ(Save(u"reg"), 0u);
  EXPECT_TRUE(Has("SetUIValue(my_counter, 4) -> 0")) << Journal();
  // The x makes sure that the 7 shown afterwards was read back from the store.
  Type(u"reg", json::value(std::u16string_view(u"x")));
  EXPECT_EQ(Load(u"reg"), 0u);
  EXPECT_TRUE(Has("GetUIValue(my_counter, 4) -> 0")) << Journal();
  EXPECT_EQ(Shown(u"reg"), u"7");

  const int32_t on = 1;
  ASSERT_EQ(apptest::Services(*app_).SaveUiValue(u"auto_open_scan_results", &on, sizeof(on)), 0);
  EXPECT_TRUE(IsAutoOpenScanResultsOn());
  InjectFailure("SetUIValue", 5);
  EXPECT_EQ(Save(u"reg"), 5u) << "the application answers the engine's status unchanged";
}

// Records the behaviour events an element hears.
BOOL RecordBehaviorEvent(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  // The record's type depends on the group, so the cast is valid for behaviour events alone.
  if (group == HANDLE_BEHAVIOR_EVENT) {
    static_cast<std::vector<UINT>*>(tag)->push_back(static_cast<BEHAVIOR_EVENT_PARAMS*>(record)->cmd);
  }
  // FALSE reports the event as not handled, so recording it does not stop its further handling.
  return FALSE;
}

TEST_F(SingleValueAdaptersTest, TheAccountNameFallsBackToTheAccountEmailAndIsCheckedAgain) {
  Show("<input id=name type=text invalid_value RW=\"acount_name:AccountName\">");
  std::vector<UINT> heard;
  Find(u"name").attach_event_handler(&RecordBehaviorEvent, &heard, HANDLE_BEHAVIOR_EVENT);
  SetText(u"zemro5/Common/AccountEmail", u"me@example.com");
  EXPECT_EQ(Load(u"name"), 0u);
  EXPECT_EQ(Shown(u"name"), u"me@example.com");
  // The page started with invalid_value set; a null attribute means the load took the mark off,
  // since the field now has a text.
  EXPECT_EQ(Find(u"name").get_attribute("invalid_value"), nullptr);
  EXPECT_NE(std::find(heard.begin(), heard.end(), 4u), heard.end()) << "the form's validation hears event 4";

  Type(u"name", json::value(std::u16string_view(u"Pat")));
  EXPECT_EQ(Save(u"name"), 0u);
  EXPECT_TRUE(Has("SetUIString(AccountName, Pat) -> 0"));
  Type(u"name", json::value(std::u16string_view(u"")));
  // The e-mail address is still stored, so both sources are present and the order of preference
  // shows.
  EXPECT_EQ(Load(u"name"), 0u);
  EXPECT_EQ(Shown(u"name"), u"Pat") << "a kept name wins over the e-mail address";
}

TEST_F(SingleValueAdaptersTest, ScanOnWriteSwitchesAllThreeKindsOffOrTheDefaultOnWhenNoneWasOn) {
  constexpr const char16_t* kDefault = u"zemrocfg://FileSystemShield/FileSystem/ScanOnWriteDefault";
  constexpr const char16_t* kCustom = u"zemrocfg://FileSystemShield/FileSystem/ScanOnWriteCustomExtensions";
  constexpr const char16_t* kAll = u"zemrocfg://FileSystemShield/FileSystem/ScanOnWriteAllFiles";
  struct Case {
    const char* label;
    int32_t before[3];
    bool checked;
    bool shown;
    int32_t after[3];
  };
  // The three numbers are the default, custom and all-files switches, in that order. The box shows
  // on when at least one of them is 1. In the second case a save that wrote 1 to the default would
  // give {1, 0, 1}; the expected {0, 0, 1} keeps the kind chosen before.
  const Case cases[] = {
      {"unchecked writes 0 to all three", {0, 1, 1}, false, true, {0, 0, 0}},
      {"left checked writes nothing", {0, 0, 1}, true, true, {0, 0, 1}},
      {"checked with all off turns the default on", {0, 0, 0}, true, false, {1, 0, 0}},
  };
  Show("<input id=box type=checkbox RW=\"scan_on_write\">");
  for (const Case& c : cases) {
    SetInt(kDefault, c.before[0]);
    SetInt(kCustom, c.before[1]);
    SetInt(kAll, c.before[2]);
    EXPECT_EQ(Load(u"box"), 0u) << c.label;
    EXPECT_EQ(Checked(u"box"), c.shown) << c.label;
    Type(u"box", json::value(c.checked));
    EXPECT_EQ(Save(u"box"), 0u) << c.label;
    EXPECT_EQ(Int(kDefault), c.after[0]) << c.label;
    EXPECT_EQ(Int(kCustom), c.after[1]) << c.label;
    EXPECT_EQ(Int(kAll), c.after[2]) << c.label;
  }
}

TEST_F(SingleValueAdaptersTest, AWindowBindingRoundTripsAPageArgumentOfItsHtmlWindow) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
  ZmHtm_Base page;
  page.SetHtmlText("<input id=choice type=text RW=\"window:choice\">");
  ASSERT_EQ(page.AttachHtml(u"", nullptr, true, parent.GetSafeHwnd()), 0u);
  // Load and save are given this element and no page, so the adapter has to reach the argument
  // through the HTML window the element belongs to.
  htmlayout::dom::element choice = page.GetElementW(u"choice");
  ASSERT_TRUE(choice.is_valid());
  choice.set_value(json::value(std::u16string_view(u"quick")));
  EXPECT_EQ(htmlui::SaveBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), choice, u""), 0u);
  EXPECT_EQ(page.GetArg(u"choice"), u"quick");
  page.SetArg(u"choice", u"full");
  EXPECT_EQ(htmlui::LoadBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), choice, u""), 0u);
  EXPECT_EQ(htmlui::ValueText(choice.get_value().raw()), u"full");
  parent.DestroyWindow();
}

TEST_F(SingleValueAdaptersTest, HardenedModeShowsItsLevelAndStoresZeroWhenUnchecked) {
  constexpr const char16_t* kUrl = u"zemrocfg://zemro5/Common/HardenedMode";
  // The binding sits on the div, and the adapter works with the box and the choice inside it. The
  // second div has no choice, to show what an incomplete page answers.
  Show(
      "<div id=mode RW=\"hardened_mode\"><input id=enable_hardened type=checkbox>"
      "<select id=ds_radios><option value=1>one</option><option value=2>two</option></select></div>"
      "<div id=partial RW=\"hardened_mode\"><input id=enable_hardened type=checkbox></div>");
  SetInt(kUrl, 2);
  EXPECT_EQ(Load(u"mode"), 0u);
  EXPECT_TRUE(Checked(u"enable_hardened"));
  EXPECT_EQ(Shown(u"ds_radios"), u"2");

  struct Case {
    bool checked;
    const char16_t* level;
    int32_t stored;
  };
  // The level 2 in the first case must not be stored: an unchecked box wins over the choice and
  // gives 0.
  for (const Case& c : {Case{false, u"2", 0}, Case{true, u"1", 1}, Case{true, u"2", 2}}) {
    const UINT checked = STATE_CHECKED;
    Find(u"enable_hardened").set_state(c.checked ? checked : 0, c.checked ? 0 : checked);
    Type(u"ds_radios", json::value(std::u16string_view(c.level)));
    EXPECT_EQ(Save(u"mode"), 0u);
    EXPECT_EQ(Int(kUrl), c.stored) << c.checked << " " << crt::Utf16ToUtf8(c.level);
  }
  // Zero has no option of its own, so the list falls back to 1 while the box is clear.
  SetInt(kUrl, 0);
  EXPECT_EQ(Load(u"mode"), 0u);
  EXPECT_FALSE(Checked(u"enable_hardened"));
  EXPECT_EQ(Shown(u"ds_radios"), u"1");

  // The journal already holds SetPropertyInt calls from the cases above, so the search starts
  // behind them.
  const std::string before = Journal();
  EXPECT_EQ(Save(u"partial"), kHardenedModePartMissing);
  EXPECT_EQ(Load(u"partial"), kHardenedModePartMissing);
  EXPECT_EQ(Journal().find("SetPropertyInt", before.size()), std::string::npos) << "nothing saved";
}

TEST_F(SingleValueAdaptersTest, TheCleanUpNumbersShowTheirDefaultsAndAnotherPathNothing) {
  struct Case {
    const char* path;
    const char16_t* stored;
    DWORD loaded;
    const char16_t* shown;
    DWORD saved;
  };
  // A missing number or a -2 gives way to the default, 7 or 5, and a path the adapter does not
  // know shows -1 and refuses the save. The order matters: a null leaves the store as it is, and
  // each accepted save writes 11, so the null case has to come first for its path.
  const Case cases[] = {
      {"ScanFrequency", nullptr, 0, u"7", 0},    {"ScanFrequency", u"-2", 0, u"7", 0},
      {"ScanFrequency", u"3", 0, u"3", 0},       {"MinIssuesForWarning", nullptr, 0, u"5", 0},
      {"MinIssuesForWarning", u"9", 0, u"9", 0}, {"Elsewhere", u"9", 0, u"-1", kDustRangerUnknownPath},
  };
  Show(
      "<input id=frequency type=text RW=\"dustranger:ScanFrequency\">"
      "<input id=issues type=text RW=\"dustranger:MinIssuesForWarning\">"
      "<input id=elsewhere type=text RW=\"dustranger:Elsewhere\">");
  for (const Case& c : cases) {
    const std::u16string path = crt::Utf8ToUtf16(c.path);
    const std::u16string id = path == u"ScanFrequency" ? u"frequency" : path == u"Elsewhere" ? u"elsewhere" : u"issues";
    if (c.stored != nullptr) {
      SetText(u"zemro5/DustRanger/" + path, c.stored);
    }
    EXPECT_EQ(Load(id), c.loaded) << c.path;
    EXPECT_EQ(Shown(id), c.shown) << c.path;
    Type(id, json::value(11));
    EXPECT_EQ(Save(id), c.saved) << c.path;
  }
  // 604800 seconds are 7 days of 86400, which gives the 7 shown for a missing ScanFrequency.
  EXPECT_TRUE(Has("GetDustRangerDefaultScanInterval() -> 604800")) << Journal();
  EXPECT_EQ(Text(u"zemro5/DustRanger/ScanFrequency"), u"11");
  EXPECT_EQ(Text(u"zemro5/DustRanger/Elsewhere"), u"9") << "another path stores nothing";
}

TEST_F(SingleValueAdaptersTest, SchedulingTheBootTimeScanChoosesAllDisksOnlyWhenNoAreasAreStored) {
  struct Case {
    const char* label;
    const char16_t* areas;
    bool on;
    const char16_t* areasAfter;
    const char16_t* shown;
  };
  // The first case has to run before any areas are stored, as a null skips the seeding. Turning
  // the scan on fills in AllHarddisks when the areas are missing or empty; turning it off leaves
  // an empty text empty.
  const Case cases[] = {
      {"on, never stored", nullptr, true, u"AllHarddisks", u"true"},
      {"on, stored empty", u"", true, u"AllHarddisks", u"true"},
      {"on, chosen areas kept", u"C:\\", true, u"C:\\", u"true"},
      {"off leaves the areas", u"", false, u"", u"false"},
  };
  Show("<input id=boot type=text RW=\"boottime_scan_schedule\">");
  for (const Case& c : cases) {
    if (c.areas != nullptr) {
      SetText(u"zemro5/Common/BootTimeScanAreas", c.areas);
    }
    Type(u"boot", json::value(std::u16string_view(c.on ? u"true" : u"false")));
    EXPECT_EQ(Save(u"boot"), 0u) << c.label;
    EXPECT_EQ(Text(u"zemro5/Common/BootTimeScanAreas"), c.areasAfter) << c.label;
    EXPECT_EQ(Load(u"boot"), 0u) << c.label;
    EXPECT_EQ(Shown(u"boot"), c.shown) << c.label;
  }
}

TEST_F(SingleValueAdaptersTest, ScanSensitivityLevelsLoadAndSaveTheirRows) {
  struct Row {
    const char16_t* level;
    const char16_t* scanType;
    const char16_t* scanTypes;
    const char16_t* fullFiles;
    const char16_t* packers;
    const char16_t* sensitivity;
    const char16_t* emulation;
  };
  // A level is a set of task properties. The last row has level 1's values but a sensitivity of 80
  // instead of 40, so it matches no level and shows none. Level 3 takes no notice of the scan
  // type: it is recognised even with Marker, which the other rows do not use.
  const Row rows[] = {
      {u"1", u"Extensions", u"Default", u"0", u"EXE;WinExec;Streams;Drop", u"40", u"0"},
      {u"2", u"Content", u"Default", u"0", u"EXE;WinExec;Streams;Drop", u"80", u"1"},
      {u"3", u"Marker", u"AllFiles", u"1", u"All", u"80", u"1"},
      {u"none", u"Extensions", u"Default", u"0", u"EXE;WinExec;Streams;Drop", u"80", u"0"},
  };
  Show("<input id=level type=text RW=\"scan_sensitivity\">");
  for (const Row& row : rows) {
    SetTask(u"ScanType", row.scanType);
    SetTask(u"ScanTypes", row.scanTypes);
    SetTask(u"ScanFullFiles", row.fullFiles);
    SetTask(u"ScanPackers", row.packers);
    SetTask(u"TaskSensitivity", row.sensitivity);
    SetTask(u"UseCodeEmulation", row.emulation);
    EXPECT_EQ(Load(u"level", kTask), 0u) << crt::Utf16ToUtf8(row.level);
    EXPECT_EQ(Shown(u"level"), row.level);
  }
  for (const Row& row : rows) {
    // Marker and the dash are seeds that show what the save left alone: level 3 keeps the first,
    // and none keeps both while still answering 0.
    SetTask(u"ScanType", u"Marker");
    SetTask(u"ScanTypes", u"-");
    Type(u"level", json::value(std::u16string_view(row.level)));
    EXPECT_EQ(Save(u"level", kTask), 0u) << crt::Utf16ToUtf8(row.level);
    const bool written = std::u16string_view(row.level) != u"none";
    EXPECT_EQ(Task(u"ScanType"), written ? row.scanType : u"Marker") << "level 3 keeps the scan type";
    EXPECT_EQ(Task(u"ScanTypes"), written ? row.scanTypes : u"-");
    if (written) {
      EXPECT_EQ(Task(u"ScanFullFiles"), row.fullFiles);
      EXPECT_EQ(Task(u"ScanPackers"), row.packers);
      EXPECT_EQ(Task(u"TaskSensitivity"), row.sensitivity);
      EXPECT_EQ(Task(u"UseCodeEmulation"), row.emulation);
    }
  }
  const json::value initial(std::u16string_view(u"unchanged"));
  const std::unique_ptr<ZmCfg_Item> withoutTask =
      apptest::Services(*app_).GetValueAdapterFactory()->Create(nullptr, &initial.raw(), nullptr, u"scan_sensitivity");
  // Earlier loads did call the engine's GetTask functions, so the search starts from this point.
  const size_t before = Journal().size();
  EXPECT_EQ(withoutTask->Load(), 0u);
  EXPECT_EQ(withoutTask->Value().get_string(), u"unchanged") << "without a task nothing is read";
  EXPECT_EQ(Journal().find("GetTask", before), std::string::npos);
}

TEST_F(SingleValueAdaptersTest, ScanSensitivityAnswersTheFirstFailureButWritesTheWholeRow) {
  Show("<input id=level type=text RW=\"scan_sensitivity\">");
  // One failure is queued, so one write of the row fails and the others go through. Status 5 still
  // comes back, and the check below finds UseCodeEmulation written.
  InjectFailure("SetTaskPropertyString", 5);
  Type(u"level", json::value(std::u16string_view(u"2")));
  EXPECT_EQ(Save(u"level", kTask), 5u);
  EXPECT_EQ(Task(u"UseCodeEmulation"), u"1");
  SetTask(u"ScanType", u"Content");
  // A failed read answers its status and leaves the field alone, since a level worked out from
  // part of the row could be wrong.
  InjectFailure("GetTaskPropertyString", 21);
  Type(u"level", json::value(std::u16string_view(u"page")));
  EXPECT_EQ(Load(u"level", kTask), 21u);
  EXPECT_EQ(Shown(u"level"), u"page");
}

TEST_F(SingleValueAdaptersTest, TheProxyTextNeedsSixFieldsAndAnEmptyAddressTravelsAsZero) {
  Show("<input id=proxy type=text RW=\"proxy_settings\">");
  ASSERT_EQ(apptest::Context(*app_).Core()->SetProxySettings(2, 1, 8080, u"", u"me", u"pr0xy-pw"), 0u);
  EXPECT_EQ(Load(u"proxy"), 0u);
  // Each of the six fields is closed by a vertical tab. The empty address, the fourth field,
  // becomes 0, and the save below turns that 0 back into an empty text.
  EXPECT_EQ(Shown(u"proxy"), u"2\v1\v8080\v0\vme\vpr0xy-pw\v");
  EXPECT_EQ(Save(u"proxy"), 0u);
  EXPECT_EQ(StoredProxy(), u"2|1|8080||me|pr0xy-pw") << "the address saves back empty";

  // The address between the two tabs is empty instead of 0, and the text is refused as a whole:
  // the stored port stays 8080 and does not become 80.
  Type(u"proxy", json::value(std::u16string_view(u"2\v1\v80\v\vuser\vpass")));
  EXPECT_EQ(Save(u"proxy"), kProxyTooFewFields);
  EXPECT_EQ(StoredProxy(), u"2|1|8080||me|pr0xy-pw");
  EXPECT_EQ(Journal().find("pr0xy-pw"), std::string::npos) << "no proxy password in the journal";
}

TEST_F(SingleValueAdaptersTest, AProxyThatCouldNotBeReadIsNotOverwrittenWhenThePageIsConfirmed) {
  // The field starts with six zeros of the page's own. Confirm must skip it after the failed load,
  // or a save could put those zeros in place of the stored proxy.
  Show("<input id=proxy type=text value=\"0\v0\v0\v0\v0\v0\" RW=\"proxy_settings\">");
  ASSERT_EQ(apptest::Context(*app_).Core()->SetProxySettings(3, 0, 1080, u"socks.lan", u"", u""), 0u);
  InjectFailure("GetProxySettings", 31);
  EXPECT_EQ(Load(u"proxy"), 31u);
  EXPECT_EQ(Confirm(u"proxy"), 0u);
  EXPECT_EQ(StoredProxy(), u"3|0|1080|socks.lan||");
}

TEST_F(SingleValueAdaptersTest, ATypedPasswordBecomesTheSettingsPasswordAndAnEmptyFieldNeverChangesIt) {
  Show("<input id=password type=password RW=\"password:zemro5/Common/Password\">");
  EXPECT_EQ(Load(u"password"), 0u);
  EXPECT_EQ(Shown(u"password"), u"");
  struct Case {
    const char* label;
    const char16_t* typed;
    BOOL setAfter;
    const char16_t* accepted;
  };
  // IsPasswordSet answers 1 while there is none and 0 once one is stored, the reverse of what its
  // name suggests. The cases build on one another: the last needs the password stored by the
  // second to show that an empty field neither clears nor changes it.
  const Case cases[] = {
      {"empty, none stored", u"", 1, nullptr},
      {"typed", u"Op3n-sesame", 0, u"Op3n-sesame"},
      {"empty, one stored", u"", 0, u"Op3n-sesame"},
  };
  for (const Case& c : cases) {
    Type(u"password", json::value(std::u16string_view(c.typed)));
    EXPECT_EQ(Save(u"password"), 0u) << c.label;
    EXPECT_EQ(apptest::Context(*app_).Core()->IsPasswordSet(), c.setAfter) << c.label;
    if (c.accepted != nullptr) {
      EXPECT_TRUE(apptest::Context(*app_).Core()->CheckPassword(c.accepted)) << c.label;
    }
  }
  // The typed text may appear neither in the logged calls nor in the engine's settings file, and
  // the path named in the RW attribute stays unset: the password is kept apart from ordinary
  // properties.
  EXPECT_EQ(Journal().find("Op3n-sesame"), std::string::npos) << Journal();
  EXPECT_EQ(EngineStore().find("Op3n-sesame"), std::string::npos);
  EXPECT_EQ(Text(kPasswordPath), u"<unset>");
}

}  // namespace
