// Remote assistance in a run of the program with the stand-in library playing a session: the request dialog gets
// its ticket, the helper connects, and the connection toaster tells the user the end-session hot key; pressing it
// aborts the session in the library and closes the toaster.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;

// The ticket, then the helper's connection; the session lasts until the program aborts it.
constexpr const char* kSessionScript = "1 ZRA4-7QK2\n19\nawait_abort\n";

class RemoteAssistanceRunTest : public e2e::ProgramRunTest {
 protected:
  RemoteAssistanceRunTest() {
    std::ofstream(ScriptFile()) << kSessionScript;
    environment_ = {"ZM_ZRA_SCRIPT=" + ScriptFile().string(), "ZM_ZRA_JOURNAL=" + LibraryJournalFile().string()};
  }

  std::filesystem::path ScriptFile() const { return prefix_.Root() / "zra-script"; }
  std::filesystem::path LibraryJournalFile() const { return prefix_.Root() / "zra-journal"; }

  std::vector<std::string> LibraryJournal() const {
    std::ifstream file(LibraryJournalFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
      lines.push_back(line);
    }
    return lines;
  }
  size_t LibraryCalls(const std::string& start) const {
    const std::vector<std::string> journal = LibraryJournal();
    return std::ranges::count_if(journal, [&](const std::string& line) { return line.starts_with(start); });
  }
};

// Where the first line starting with `start` is, from `from` on; the end when there is none.
size_t LineAfter(const ProgramRun& run, size_t from, const std::string& start) {
  const auto found = std::find_if(run.output.begin() + static_cast<std::ptrdiff_t>(from), run.output.end(),
                                  [&](const std::string& line) { return line.starts_with(start); });
  return static_cast<size_t>(found - run.output.begin());
}

TEST_F(RemoteAssistanceRunTest, TheEndSessionHotKeyOfTheConnectionToasterAbortsTheSessionAndClosesTheToaster) {
  const ProgramRun run = Start({},
                               "load_page:page_remote_assistance\n"
                               "click_button:#ra_request\n"
                               "driver:await:#end_session\n"
                               "driver:keys:Alt+Shift+End\n"
                               "load_page:page_status\n");
  EXPECT_EQ(run.status, 0);

  const size_t shown = LineAfter(run, 0, "uidriver: element \"#end_session\" shown in ");
  ASSERT_LT(shown, run.output.size());
  EXPECT_LT(LineAfter(run, shown, "uidriver: toaster 1 of 1: "), run.output.size());
  const size_t pressed = LineAfter(run, shown, "uidriver: step \"driver:keys:Alt+Shift+End\": keys pressed");
  ASSERT_LT(pressed, run.output.size());
  EXPECT_LT(LineAfter(run, pressed, "uidriver: window closed: class \"kdw_zm_popup_wndclass\""), run.output.size());
  EXPECT_EQ(LineAfter(run, pressed, "uidriver: toaster "), run.output.size());

  EXPECT_EQ(LibraryCalls("ZRADllRequestRemoteAssistance("), 1u);
  EXPECT_EQ(LibraryCalls("ZRADllAbortCurrentSession("), 1u);
  ExpectEngineSawOneWholeRun();
}

}  // namespace
