// The scripted file dialogs: each request is recorded, the next scripted choice is written back as the home
// dialog writes it, and with nothing scripted the dialog is cancelled.

#include <gtest/gtest.h>

#include "comctl/CommDlg.h"

namespace {

using namespace std::string_literals;

// Pairs of label and pattern, ended by an empty string: the written final null plus the literal's
// own terminator.
constexpr char16_t kFilter[] = u"Programs\0*.exe\0All files\0*.*\0";

// Each test starts with an open request on a 64-character buffer that already holds a name, with
// filter 1 selected. The script and the recorded requests live outside the fixture, so TearDown
// clears them for the next test.
class FileDialogs : public ::testing::Test {
 protected:
  FileDialogs() {
    request_.lpstrFile = buffer_;
    request_.nMaxFile = 64;
    request_.lpstrFilter = kFilter;
    request_.nFilterIndex = 1;
    request_.lpstrDefExt = u"exe";
  }
  void TearDown() override { comctl::ClearFileDialogScript(); }

  // Copies a fixed length instead of stopping at the first null, so embedded and closing nulls are
  // compared too.
  std::u16string Buffer(size_t length) const { return std::u16string(buffer_, length); }

  WCHAR buffer_[64] = u"start.exe";
  OPENFILENAMEW request_;
};

// One call has nothing scripted and the other has a choice without paths; both end as a cancel
// with error 0, and both are still recorded, in order.
TEST_F(FileDialogs, UnscriptedTheyCancelAndTheRequestIsRecorded) {
  request_.Flags = OFN_FILEMUSTEXIST;
  request_.lpstrTitle = u"Pick";
  EXPECT_FALSE(GetOpenFileNameW(&request_));
  EXPECT_EQ(CommDlgExtendedError(), 0U);
  comctl::ScriptFileDialogChoice({});
  EXPECT_FALSE(GetSaveFileNameW(&request_)) << "a choice without paths is Cancel";
  const auto requests = comctl::RecordedFileDialogs();
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_FALSE(requests[0].save);
  EXPECT_TRUE(requests[1].save);
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(requests[0].filter, (Pairs{{u"Programs", u"*.exe"}, {u"All files", u"*.*"}}));
  EXPECT_EQ(requests[0].initialFile, u"start.exe");
  EXPECT_EQ(requests[0].title, u"Pick");
  EXPECT_EQ(requests[0].defaultExtension, u"exe");
  EXPECT_EQ(requests[0].flags, OFN_FILEMUSTEXIST);
  // Ten characters: the nine of the name and its terminator.
  EXPECT_EQ(Buffer(10), u"start.exe\0"s) << "a cancelled dialog leaves the buffer";
}

// `written` includes the nulls that end the result, and the offsets count characters from the
// buffer's start.
struct ChoiceCase {
  const char* name;
  DWORD flags;
  std::vector<std::u16string> paths;
  std::u16string written;
  WORD fileOffset;
  WORD extensionOffset;
};

class FileDialogChoices : public FileDialogs, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FileDialogChoices, AreWrittenAsTheHomeDialogWritesThem) {
  request_.Flags = GetParam().flags;
  // The 2 is the filter index of the choice; it differs from the preset 1, so the test can see it
  // written back.
  comctl::ScriptFileDialogChoice({GetParam().paths, 2});
  ASSERT_TRUE(GetOpenFileNameW(&request_));
  EXPECT_EQ(Buffer(GetParam().written.size()), GetParam().written);
  EXPECT_EQ(request_.nFileOffset, GetParam().fileOffset);
  EXPECT_EQ(request_.nFileExtension, GetParam().extensionOffset);
  EXPECT_EQ(request_.nFilterIndex, 2U);
}

// In "C:\Tools\run.exe" the name starts at 9 and the extension at 13. Several paths become the
// folder, a null, then the bare names: "C:\Tools" takes 8 characters and its null one, so the
// first name is again at 9, with extension offset 0. A drive's root keeps its backslash, which
// puts the name at 4. With multiple selection allowed, even a single path ends in a second null.
// The `s` suffix keeps these nulls in the expected strings.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileDialogChoices,
    ::testing::Values(
        ChoiceCase{"OnePath", 0, {u"C:\\Tools\\run.exe"}, u"C:\\Tools\\run.exe\0"s, 9, 13},
        ChoiceCase{"DefaultExtensionAdded", 0, {u"C:\\Tools\\run"}, u"C:\\Tools\\run.exe\0"s, 9, 13},
        ChoiceCase{"OnlyTheFirstWithoutMultipleSelection", 0, {u"C:\\a.txt", u"C:\\b.txt"}, u"C:\\a.txt\0"s, 3, 5},
        ChoiceCase{"OneOfAMultipleSelection",
                   OFN_ALLOWMULTISELECT | OFN_EXPLORER,
                   {u"C:\\Tools\\a.txt"},
                   u"C:\\Tools\\a.txt\0\0"s,
                   9,
                   11},
        ChoiceCase{"SeveralFollowTheirFolder",
                   OFN_ALLOWMULTISELECT | OFN_EXPLORER,
                   {u"C:\\Tools\\a.txt", u"C:\\Tools\\b.txt"},
                   u"C:\\Tools\0a.txt\0b.txt\0\0"s,
                   9,
                   0},
        ChoiceCase{"SeveralAtADrivesRoot",
                   OFN_ALLOWMULTISELECT | OFN_EXPLORER,
                   {u"C:\\a.txt", u"C:\\b.txt"},
                   u"C:\\\0a.txt\0b.txt\0\0"s,
                   4,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// The path needs 16 characters and a terminator, so 17 is left in the buffer's first element. The
// filter index stays as it was, since nothing was chosen.
TEST_F(FileDialogs, AShortBufferGetsTheSizeItNeeds) {
  request_.nMaxFile = 8;
  comctl::ScriptFileDialogChoice({{u"C:\\Tools\\run.exe"}, 0});
  EXPECT_FALSE(GetOpenFileNameW(&request_));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  EXPECT_EQ(buffer_[0], 17);
  EXPECT_EQ(request_.nFilterIndex, 1U);
  // A wrong structure size is refused with its own error code.
  request_.lStructSize = 0;
  EXPECT_FALSE(GetOpenFileNameW(&request_));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
