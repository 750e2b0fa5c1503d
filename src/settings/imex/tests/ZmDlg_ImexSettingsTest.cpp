// The import and export dialog on the program's own page, in an application with the simulated engine whose
// user answers the message boxes and acts on the dialog once its page is complete.

#include "settings/imex/ZmDlg_ImexSettings.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/texts/EditionTexts.h"
#include "app/object/tests/AppInterfaces.h"
#include "comctl/CommDlg.h"
#include "crt/Utf.h"
#include "fs/Paths.h"
#include "settings/tests/GateTestSupport.h"
#include "suite/util/UtilControl.h"
#include "win32/Window.h"

namespace {

namespace fs = std::filesystem;
using htmlayout::dom::element;

// Handled by ImexDialog::WindowProc itself and not passed on to the dialog under test.
constexpr UINT kActNow = 0xA3F1;
// In ComponentBits this bit belongs to zis_shl_fil and bit 13 to zis_cmp_snx.
constexpr DWORD kFileSystemBit = 1u << 1;
constexpr DWORD kSandboxBit = 1u << 13;

struct Box {
  unsigned bit;
  bool checked;
  bool disabled;
  // Lets a test compare whole lists at once, so the order of the boxes and their number count too.
  bool operator==(const Box&) const = default;
};

// The user: acts once the page is complete, one step a posted message, each step after the one before has
// been handled.
class ImexDialog : public ZmDlg_ImexSettings {
 public:
  using Step = std::function<void(ImexDialog& dialog)>;

  ImexDialog(ZmAppContext& application, Direction direction, std::set<std::u16string> installed,
             std::vector<Step> steps)
      : ZmDlg_ImexSettings(application, direction,
                           [installed = std::move(installed)](const std::u16string& component) {
                             // The set is moved into the lambda, so the query owns its data for as
                             // long as the dialog keeps it.
                             return installed.count(component) != 0;
                           }),
        steps_(std::move(steps)) {}

  // Takes its snapshot after the base class has trimmed the page and ticked the boxes. The results
  // are kept in members because the tests read them after DoModal, when the page is no longer
  // shown. The first step is posted, not called, so it runs after this handler has returned.
  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = ZmDlg_ImexSettings::OnDocumentComplete(uid);
    shown = true;
    boxesShown = Boxes();
    noteShown = GetRootElement().find_first(u".disabled_components").is_valid();
    exportPartsShown = GetRootElement().find_first(u".export").is_valid();
    importPartsShown = GetRootElement().find_first(u".import").is_valid();
    folderShown = ExtractionFolder();
    PostMessageW(GetHwnd(), kActNow, 0, 0);
    return answer;
  }
  // Runs one step for each posted message. Once the steps are used up nothing more is posted, so
  // the last message ends the chain.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kActNow) {
      return ZmDlg_ImexSettings::WindowProc(message, wParam, lParam);
    }
    if (next_ < steps_.size()) {
      // The index moves on before the step runs, so a message handled while the step is still busy
      // finds the next step and not the same one.
      const Step step = steps_[next_++];
      // Posted before the step runs, because the step may close the dialog.
      PostMessageW(GetHwnd(), kActNow, 0, 0);
      step(*this);
    }
    return 0;
  }

  // Expects a number in each box's value: std::stoul throws on other text.
  std::vector<Box> Boxes() const {
    std::vector<Box> boxes;
    for (const element& box : GetElementW(u"checks").find_all(u"[value]")) {
      boxes.push_back({static_cast<unsigned>(std::stoul(crt::Utf16ToUtf8(box.get_attribute("value")))),
                       box.get_state(STATE_CHECKED), box.get_state(STATE_DISABLED)});
    }
    return boxes;
  }
  void SetChecked(unsigned bit, bool checked) {
    for (element box : GetElementW(u"checks").find_all(u"[value]")) {
      if (crt::Utf16ToUtf8(box.get_attribute("value")) == std::to_string(bit)) {
        const UINT state = STATE_CHECKED;
        // The state goes in as the bits to set or as the bits to clear, with 0 for the other side.
        box.set_state(checked ? state : 0, checked ? 0 : state);
      }
    }
  }
  // Sends the verb through the dialog's own command handling, so "ok" and "cancel" take the path
  // of a page command.
  void Press(const char16_t* verb) {
    ZmHtm_Command press(verb, nullptr, this);
    HandleHtmlCommand(press);
  }

  // Stays false when DoModal returns without a page, which is how the refusal test tells that
  // nothing appeared.
  bool shown = false;
  std::vector<Box> boxesShown;
  bool noteShown = false;
  bool exportPartsShown = false;
  bool importPartsShown = false;
  std::u16string folderShown;

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

// The nine component ids of the bit table; zis_shl_web stands there for two bits.
const std::set<std::u16string> kEverything{u"zis_gen_core", u"zis_shl_fil", u"zis_shl_mai",
                                           u"zis_shl_web",  u"zis_shl_spm", u"zis_shl_exch",
                                           u"zis_shl_shp",  u"zis_cmp_snx", u"zis_cmp_fw"};

// Keeps the pointer and not a copy of the text, so the verb must outlive the step; the callers
// pass literals.
ImexDialog::Step Pressing(const char16_t* verb) {
  return [verb](ImexDialog& dialog) { dialog.Press(verb); };
}

class ZmDlg_ImexSettingsTest : public gatetest::GateTest {
 protected:
  // The utility state and the file dialog script lie outside the fixture, so they are reset before
  // a test and again after it.
  ZmDlg_ImexSettingsTest() {
    suite::util::ResetUtil();
    comctl::ClearFileDialogScript();
  }
  ~ZmDlg_ImexSettingsTest() override {
    comctl::ClearFileDialogScript();
    suite::util::ResetUtil();
  }

  static std::u16string Temp() {
    std::vector<WCHAR> buffer(261);
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    return std::u16string(buffer.data(), length);
  }
  static fs::path Host(const std::u16string& windowsPath) {
    fs::path host;
    EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
    return host;
  }
  // A package the engine wrote with the components of the mask.
  std::u16string Package(DWORD mask) const {
    // The name is fixed, so a second call within a test writes to the same path.
    const std::u16string path = Temp() + u"package.zemroconfig";
    EXPECT_EQ(apptest::Context(*app_).Core()->ExportSettings(path.c_str(), mask, 0), 0u);
    return path;
  }
  static std::u16string Text(UINT id) { return htmlui::LanguageString(id); }
  // Looks for a piece of text in the whole journal: "ImportSettings(" alone finds a call with
  // whatever arguments, while a longer text also checks arguments and result.
  bool Journaled(const std::string& call) const { return Journal().find(call) != std::string::npos; }
};

// The package holds bits 1 and 13, and the component of 13 is missing. Box 13 is therefore shown
// disabled and unticked, and the note stays.
TEST_F(ZmDlg_ImexSettingsTest, AnImportShowsThePackagesPartsAndDisablesTheOnesNotInstalled) {
  std::set<std::u16string> withoutSandbox = kEverything;
  withoutSandbox.erase(u"zis_cmp_snx");
  ImexDialog dialog(*app_, ZmDlg_ImexSettings::Direction::Import, withoutSandbox, {Pressing(u"ok")});
  dialog.packagePath = Package(kFileSystemBit | kSandboxBit);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.boxesShown, (std::vector<Box>{{1, true, false}, {13, false, true}}));
  EXPECT_TRUE(dialog.noteShown);
  EXPECT_TRUE(dialog.importPartsShown);
  EXPECT_FALSE(dialog.exportPartsShown);
  // The mask is 2, which is bit 1 alone: the disabled box 13 is not sent. The folder must be the
  // one the package was unpacked into.
  EXPECT_TRUE(Journaled("ImportSettings(" + crt::Utf16ToUtf8(dialog.folderShown) + ", 2) -> 0"));
  ASSERT_EQ(app_->boxes.size(), 1u);
  EXPECT_EQ(app_->boxes[0], Text(4081));
}

TEST_F(ZmDlg_ImexSettingsTest, AnImportUnpacksIntoAFreshFolderOfTheUsersOwnThatGoesWithTheDialog) {
  fs::path host;
  fs::perms permissions = fs::perms::none;
  // The folder is looked at in a step, while the dialog is open, because DoModal removes it before
  // returning.
  ImexDialog dialog(*app_, ZmDlg_ImexSettings::Direction::Import, kEverything, {[&](ImexDialog& shown) {
    host = Host(shown.ExtractionFolder());
    permissions = fs::status(host).permissions() & fs::perms::all;
    shown.Press(u"cancel");
  }});
  dialog.packagePath = Package(kFileSystemBit);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // folderShown is a copy taken while the page was up; ExtractionFolder is empty again by now.
  EXPECT_EQ(dialog.folderShown.rfind(Temp() + u"Zemro.Import", 0), 0u);
  EXPECT_TRUE(Journaled("OpenSettingsPackage(" + crt::Utf16ToUtf8(dialog.packagePath) + ", " +
                        crt::Utf16ToUtf8(dialog.folderShown) + ") -> 0"));
  EXPECT_EQ(permissions, fs::perms::owner_all);
  // Shows that the step ran and found a folder; with an empty path the next check would hold
  // without proving anything.
  EXPECT_FALSE(host.empty());
  EXPECT_FALSE(fs::exists(host));
  EXPECT_TRUE(dialog.ExtractionFolder().empty());
  EXPECT_FALSE(Journaled("ImportSettings("));
}

TEST_F(ZmDlg_ImexSettingsTest, AnImportWithEveryPartInstalledDropsTheNote) {
  ImexDialog dialog(*app_, ZmDlg_ImexSettings::Direction::Import, kEverything, {Pressing(u"cancel")});
  // Bit 5 is in the package but has no box on the page, so it adds neither a box nor the note.
  dialog.packagePath = Package(kFileSystemBit | kSandboxBit | (1u << 5));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.boxesShown, (std::vector<Box>{{1, true, false}, {13, true, false}}));
  EXPECT_FALSE(dialog.noteShown);
}

TEST_F(ZmDlg_ImexSettingsTest, AnExportOffersTheInstalledPartsAndSendsTheCheckedOnes) {
  const std::u16string target = Temp() + u"mine.zemroconfig";
  // Scripted before DoModal, because the save dialog opens and is answered inside it.
  comctl::ScriptFileDialogChoice({{target}});
  // Three components are installed, yet five boxes are expected: bits 15 and 17 are present
  // whatever the query says.
  ImexDialog dialog(*app_, ZmDlg_ImexSettings::Direction::Export, {u"zis_shl_fil", u"zis_cmp_fw", u"zis_shl_mai"},
                    {[](ImexDialog& shown) { shown.SetChecked(2, false); }, Pressing(u"ok")});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(
      dialog.boxesShown,
      (std::vector<Box>{{1, true, false}, {2, true, false}, {14, true, false}, {15, true, false}, {17, true, false}}));
  EXPECT_FALSE(dialog.importPartsShown);
  EXPECT_TRUE(dialog.exportPartsShown);
  // Bit 2 is missing because the first step unticked it: 2 + 16384 + 32768 + 131072 = 180226.
  const DWORD mask = (1u << 1) | (1u << 14) | (1u << 15) | (1u << 17);
  EXPECT_TRUE(Journaled("ExportSettings(" + crt::Utf16ToUtf8(target) + ", " + std::to_string(mask) + ", 0) -> 0"));
  EXPECT_TRUE(fs::is_regular_file(Host(target)));
  const std::vector<comctl::FileDialogRequest> requests = comctl::RecordedFileDialogs();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].defaultExtension, u"zemroconfig");
  // Compares just these bits, so further flags set by the file dialog class do not matter.
  EXPECT_EQ(requests[0].flags & 0x200080Eu, 0x200080Eu);
  // The name is checked by its start and its ending, as the local time stands between them. The
  // version part is "UNK_VER" because the version is 0, as the journal line above also shows.
  const std::u16string start = GetEditionCode(-1, apptest::Context(*app_).Core()) + u"_UNK_VER_";
  EXPECT_EQ(requests[0].initialFile.rfind(start, 0), 0u) << crt::Utf16ToUtf8(requests[0].initialFile);
  EXPECT_TRUE(requests[0].initialFile.ends_with(u".zemroconfig"));
  ASSERT_EQ(app_->boxes.size(), 1u);
  EXPECT_EQ(app_->boxes[0], Text(4080));
}

TEST_F(ZmDlg_ImexSettingsTest, ACancelledSaveKeepsTheDialogOpenAsTheUserLeftIt) {
  std::vector<Box> afterCancelledSave;
  // No file choice is scripted, so the save dialog returns without one. The third step then reads
  // the boxes, which it can do only if the dialog is still open.
  ImexDialog dialog(*app_, ZmDlg_ImexSettings::Direction::Export, kEverything,
                    {[](ImexDialog& shown) { shown.SetChecked(1, false); }, Pressing(u"ok"),
                     [&](ImexDialog& shown) { afterCancelledSave = shown.Boxes(); }, Pressing(u"cancel")});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_FALSE(afterCancelledSave.empty());
  // Index 1 is the box of bit 1, since bit 0 has the first box when everything is installed. It
  // must still be unticked, as the first step left it.
  EXPECT_EQ(afterCancelledSave[1], (Box{1, false, false}));
  EXPECT_EQ(comctl::RecordedFileDialogs().size(), 1u);
  // Neither an export nor a message may follow a cancelled choice.
  EXPECT_FALSE(Journaled("ExportSettings("));
  EXPECT_TRUE(app_->boxes.empty());
}

TEST_F(ZmDlg_ImexSettingsTest, TheOutcomeIsToldByDirectionAndResult) {
  // Gives status 5 a known text, which the failing cases look for in the message.
  suite::util::SetErrorString(5, u"Access is denied.");
  struct Case {
    ZmDlg_ImexSettings::Direction direction;
    const char* failing;  // null: succeeds
    UINT text;
  };
  const Case cases[] = {
      {ZmDlg_ImexSettings::Direction::Export, nullptr, 4080},
      {ZmDlg_ImexSettings::Direction::Import, nullptr, 4081},
      {ZmDlg_ImexSettings::Direction::Export, "ExportSettings", 4082},
      {ZmDlg_ImexSettings::Direction::Import, "ImportSettings", 4083},
  };
  for (const Case& c : cases) {
    app_->boxes.clear();
    comctl::ScriptFileDialogChoice({{Temp() + u"out.zemroconfig"}});
    ImexDialog dialog(*app_, c.direction, kEverything, {Pressing(u"ok")});
    // Written before the failure is injected, because Package calls ExportSettings itself and
    // expects it to succeed.
    dialog.packagePath = Package(kFileSystemBit);
    if (c.failing != nullptr) {
      InjectFailure(c.failing, 5);
    }
    // The dialog ends with OK even when the engine call failed.
    EXPECT_EQ(dialog.DoModal(), IDOK) << c.text;
    ASSERT_EQ(app_->boxes.size(), 1u) << c.text;
    // The message starts with the text for direction and result; on failure the reason follows, so
    // the start is compared and not the whole.
    EXPECT_EQ(app_->boxes[0].rfind(Text(c.text), 0), 0u) << c.text;
    EXPECT_EQ(app_->boxes[0].find(u"Access is denied.") != std::u16string::npos, c.failing != nullptr)
        << c.text << " with its reason";
    // The import cases open no save dialog and leave their scripted choice unused, so it is
    // cleared before the next case.
    comctl::ClearFileDialogScript();
  }
}

// A guest gets one message box and no password prompt; a refused password means one prompt and no
// message box. DoModal returns 0 either way.
TEST_F(ZmDlg_ImexSettingsTest, ARefusedGuestOrPasswordShowsNoDialog) {
  struct Case {
    const char* what;
    std::function<void()> refuse;
    size_t boxes;
    size_t prompts;
  };
  const Case cases[] = {
      {"guest", [] { suite::util::SetGuest(true); }, 1, 0},
      {"password",
       [this] {
         // The gate asks here with a password set and both switches on; the scripted answer "no"
         // then refuses it.
         SetPassword(u"secret");
         SetCommon(u"PasswordEnabled", 1);
         SetCommon(u"PasswordImex", 1);
         app_->promptVerb = u"no";
       },
       0, 1},
  };
  for (const Case& c : cases) {
    c.refuse();
    for (const auto direction : {ZmDlg_ImexSettings::Direction::Export, ZmDlg_ImexSettings::Direction::Import}) {
      app_->boxes.clear();
      app_->prompts.clear();
      // The step would press OK if the page came up, so a dialog shown by mistake would close and
      // return something other than 0.
      ImexDialog dialog(*app_, direction, kEverything, {Pressing(u"ok")});
      EXPECT_EQ(dialog.DoModal(), 0) << c.what;
      EXPECT_FALSE(dialog.shown) << c.what;
      EXPECT_EQ(app_->boxes.size(), c.boxes) << c.what;
      EXPECT_EQ(app_->prompts.size(), c.prompts) << c.what;
    }
    // Ends the guest state before the password case, which would otherwise be stopped by the guest
    // check without reaching the prompt.
    suite::util::ResetUtil();
  }
  // The refusal comes before the page is loaded, so no package has been opened for the imports
  // either.
  EXPECT_FALSE(Journaled("OpenSettingsPackage("));
}

}  // namespace
