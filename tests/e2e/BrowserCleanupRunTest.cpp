// The browser clean-up page in a run of the program over the fixture's Chrome and Firefox profiles: opening it scans
// the profiles in the page's client mode, the page fills with the add-ons to clean, and leaving it reports the visit.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRunTest.h"
#include "RunToCompletion.h"

namespace {

using e2e::ProgramRun;

class BrowserCleanupRunTest : public e2e::ProgramRunTest {
 protected:
  BrowserCleanupRunTest() {
    EXPECT_EQ(testsupport::RunToCompletion({"/usr/bin/env", "ZM_PREFIX=" + machine_.string(), ZM_MKPROFILES}), 0);
  }
  // Where the first journal line starting with `start` is; the journal's end when there is none.
  size_t JournalLine(const std::string& start) const {
    const std::vector<std::string> journal = Journal();
    return std::find_if(journal.begin(), journal.end(),
                        [&](const std::string& line) { return line.rfind(start, 0) == 0; }) -
           journal.begin();
  }
};

TEST_F(BrowserCleanupRunTest, ThePageScansTheProfilesShowsWhatToCleanAndReportsTheVisitWhenItGoes) {
  const ProgramRun run = Start({},
                               "load_page:page_plugin_cleanup\n"
                               "driver:await:#browser_cleanup_frame[status=\"toolbars\"] .pluginelem\n"
                               "load_page:page_status\n");

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.LinesStarting("uidriver: element \"#browser_cleanup_frame[status=\"toolbars\"] .pluginelem\" shown in ")
                .size(),
            1u);
  EXPECT_EQ(JournalCount("SendJsonRequest(GetExtensions, bcuclient=0) -> 0"), 1u);
  EXPECT_EQ(JournalCount("SendJsonRequest(ReportChanges, bcuclient=0) -> 0"), 1u);
  EXPECT_LT(JournalLine("SendJsonRequest(GetExtensions, "), JournalLine("SendJsonRequest(ReportChanges, "));
  ExpectEngineSawOneWholeRun();
}

}  // namespace
