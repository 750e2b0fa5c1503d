// The list in the running application: choosing folders and programs for its rows, the scan-area form the
// engine gives chosen paths, and option captions from the language module.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "ListPage.h"
#include "app/object/tests/AppInterfaces.h"
#include "behaviors/folderselect/FolderSelectionResources.h"
#include "comctl/CommCtrl.h"
#include "comctl/CommDlg.h"
#include "hlengine/Value.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"

namespace {

using htmlayout::dom::element;
using listtest::Rows;

// Has to name the same place the constructor copies the module to, the 1033 folder below the
// program folder, because Load is given this Windows path and not the host path.
constexpr const char16_t* kLanguageModule = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";

// Each test shows one list page with ShowList, prepares the answer of a dialog, and then calls the
// list's browse method directly instead of clicking the row's button.
class PropertyListEngineTest : public adaptertest::AdapterTest {
 protected:
  // The modules must be in place before Load looks for one of them. copy_file fails when its
  // target exists, so the program folder has to be new for each test.
  PropertyListEngineTest() {
    const std::filesystem::path program = HostProgramFolder();
    std::filesystem::create_directories(program / "1033");
    std::filesystem::copy_file(ZM_PROGRAM_MODULE, program / "zemroui.exe");
    std::filesystem::copy_file(ZM_LANGUAGE_MODULE, program / "1033" / "UILangRes.dll");
    EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
    InitCommonControls();
    // A file choice left over from another test would answer this test's first file dialog, so the
    // script is cleared on both sides of a test.
    comctl::ClearFileDialogScript();
  }
  // The window goes first because its list element holds list_ as an event handler. Members of
  // this class are destroyed before inherited ones, so without the reset window_ would outlive
  // list_.
  ~PropertyListEngineTest() override {
    window_.reset();
    htmlui::ResourceModules().language.Free();
    comctl::ClearFileDialogScript();
  }

  // Leaves browse.htm with a single empty row at index 2, the one the tests browse for. The
  // handler and the notice watcher are attached before the list is filled.
  void ShowList(std::string_view fixture) {
    window_ = std::make_unique<hlengine::testing::EngineWindow>();
    window_->Load(listtest::FixtureHtml(fixture));
    Find(u"list").attach_event_handler(&htmlayout::event_handler::element_proc, &list_,
                                       ZmBehav_PropertyList::kListEvents);
    notices_.Watch(window_->Root());
    list_.TextToList(Find(u"list"), u"");
    list_.AppendNewRow(Find(u"list"));
  }
  element Table() const { return Find(u"table"); }
  element Button(UINT row) const { return Table().child(row).find_first(u"button"); }
  // Starts at index 2, behind the header and the row template, and takes the first input of each
  // row. The new row at the end therefore shows up as an empty text.
  std::vector<std::u16string> Texts() {
    std::vector<std::u16string> texts;
    for (UINT i = 2; i < Table().children_count(); ++i) {
      texts.push_back(htmlui::ValueText(Table().child(i).find_first(u"input").get_value().raw()));
    }
    return texts;
  }
  // Makes the folders under C:\ and answers the folder dialog with them, or cancels it without folders.
  void AnswerFolderDialog(const std::vector<std::u16string>& folders) {
    std::u16string typed;
    for (const std::u16string& folder : folders) {
      std::filesystem::path host;
      ASSERT_EQ(machine::MapWindowsPath(u"C:\\" + folder, host), 0u);
      std::filesystem::create_directories(host);
      // Builds what a user could type: Data\A and Data\B become "C:\Data\A";"C:\Data\B", each path
      // in quotes and a semicolon between them.
      typed += (typed.empty() ? u"\"C:\\" : u";\"C:\\") + folder + u"\"";
    }
    // The hook is kept in a member because the dialog opens only later, inside BrowsePaths. The
    // lambda copies the text, since the local string is gone by then.
    hook_ =
        std::make_unique<mfc::testing::DialogInitHook>(folderselect::kFolderDialogTemplate, [typed](CDialog& shown) {
          if (typed.empty()) {
            shown.EndDialog(IDCANCEL);
            return;
          }
          CWnd* edit = shown.GetDlgItem(folderselect::kPathsEdit);
          edit->SetWindowText(typed.c_str());
          edit->SetFocus();
          shown.SendMessage(WM_COMMAND, IDOK);
        });
  }
  // Looks for the line anywhere in the journal, so a bare function name counts its calls whatever
  // their arguments were.
  int Count(const std::string& line) const {
    const std::string journal = Journal();
    int count = 0;
    for (size_t at = journal.find(line); at != std::string::npos; at = journal.find(line, at + 1)) {
      ++count;
    }
    return count;
  }
  ZmBehav_PropertyList list_{*app_};
  listtest::ChangeNotices notices_;
  std::unique_ptr<mfc::testing::DialogInitHook> hook_;
};

TEST_F(PropertyListEngineTest, ChosenFoldersFillTheBrowsedRowAndStandAboveItInOrder) {
  ShowList("browse.htm");
  AnswerFolderDialog({u"Data\\A", u"Data\\B", u"Data\\C"});
  list_.BrowsePaths(Find(u"list"), Button(2));
  EXPECT_EQ(hook_->Runs(), 1);
  // The first path, A, takes the browsed row; B and C are put in above it in their own order. The
  // empty new row stays last.
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"C:\\Data\\B\\*", u"C:\\Data\\C\\*", u"C:\\Data\\A\\*", u""}));
  EXPECT_EQ(Count("ConvertScanAreas(C:\\Data\\A\\*, 2) -> 0"), 1) << Journal();
  // A null text with mode 1 gives a converted text back to the engine. Three folders mean three
  // conversions, so three returns are expected.
  EXPECT_EQ(Count("ConvertScanAreas((null), 1) -> 0"), 3) << Journal();
  // One notice covers the whole choice, not one for each folder.
  EXPECT_EQ(notices_.Take(), 1);
}

TEST_F(PropertyListEngineTest, TheEnginesAreaFormReplacesTheChosenPath) {
  ShowList("browse.htm");
  // A span of class no_mask in the row's cell switches the mask off: the path arrives without the
  // \* that the test above finds on each folder.
  Table().child(2).find_first(u"td").append(element::create("span"));
  Table().child(2).find_first(u"span").set_attribute("class", u"no_mask");
  AnswerFolderDialog({u"data"});
  list_.BrowsePaths(Find(u"list"), Button(2));
  EXPECT_EQ(Texts().front(), u"C:\\data") << "no mask, and the form the engine gave";
}

TEST_F(PropertyListEngineTest, CancelledFolderDialogChangesNothing) {
  ShowList("browse.htm");
  AnswerFolderDialog({});
  list_.BrowsePaths(Find(u"list"), Button(2));
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u""}));
  // With no path chosen there is nothing to convert, so the engine is not called at all.
  EXPECT_EQ(Count("ConvertScanAreas"), 0);
  EXPECT_EQ(notices_.Take(), 1) << "the notice is sent all the same";
}

TEST_F(PropertyListEngineTest, TheChosenProgramGoesIntoTheRowsEditor) {
  ShowList("browse.htm");
  comctl::ScriptFileDialogChoice({{u"C:\\Tools\\app.exe"}});
  list_.BrowseExecutable(Find(u"list"), Button(2));
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"C:\\Tools\\app.exe", u""}));
  // The mark has to go once the row holds a program, because rows marked empty are left out of the
  // list's text.
  EXPECT_EQ(Table().child(2).get_attribute("empty"), nullptr);
  const std::vector<comctl::FileDialogRequest> requests = comctl::RecordedFileDialogs();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].defaultExtension, u"exe");
  // Masking first checks only that these bits are set; further flags in the request do not fail
  // the test.
  EXPECT_EQ(requests[0].flags & 0x1200180Cu, 0x1200180Cu);
  EXPECT_EQ(Count("ConvertScanAreas"), 0);
  // Unlike the folder dialog, choosing a program sends no notice, and its path is not passed
  // through the engine's conversion.
  EXPECT_EQ(notices_.Take(), 0);

  // The script held one choice and the first call used it up, so this dialog ends as cancelled and
  // row 3 keeps its empty text.
  list_.BrowseExecutable(Find(u"list"), Button(3));
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"C:\\Tools\\app.exe", u""})) << "cancelled";
}

TEST_F(PropertyListEngineTest, AnOptionWithAStringIdShowsTheString) {
  ShowList("controls.htm");
  ASSERT_EQ(list_.FillRows(Find(u"list"), {u"low"}), 0u);
  const element caption = Table().child(2).find_first(u"widget[editable] > caption");
  EXPECT_EQ(caption.text(), htmlui::LanguageString(183));
  // Without this check the comparison above would also pass if the language module gave no string
  // and both sides were empty.
  EXPECT_FALSE(caption.text().empty());
}

// Mode 2 converts and hands out a text, mode 1 takes it back and sets the pointer to null. The
// conversion turns slashes into backslashes and drive letters into capitals: c:/data becomes
// C:\data.
TEST_F(PropertyListEngineTest, TheEngineConvertsPathListsAndTakesBackOnlyItsOwnTexts) {
  IZemroCore& core = *apptest::Context(*app_).Core();
  LPWSTR converted = nullptr;
  ASSERT_EQ(core.ConvertScanAreas(u"c:/data;d:\\x", &converted, 2), 0u);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(std::u16string(converted), u"C:\\data;D:\\x");
  // Points into the engine's text but not at its start, so it is not a pointer the engine handed
  // out. It is refused with 87, and the real text can still be returned afterwards.
  LPWSTR stranger = converted + 1;
  EXPECT_EQ(core.ConvertScanAreas(nullptr, &stranger, 1), 87u);
  EXPECT_EQ(core.ConvertScanAreas(nullptr, &converted, 1), 0u);
  EXPECT_EQ(converted, nullptr);
  EXPECT_EQ(core.ConvertScanAreas(u"", &converted, 2), 0u);
  EXPECT_EQ(converted, nullptr) << "no text for an empty list";
  // Modes other than the two used above are refused; 3 stands for them here.
  EXPECT_EQ(core.ConvertScanAreas(u"x", &converted, 3), 87u);
  EXPECT_EQ(Count("ConvertScanAreas(c:/data;d:\\x, 2) -> 0"), 1) << Journal();
}

}  // namespace
