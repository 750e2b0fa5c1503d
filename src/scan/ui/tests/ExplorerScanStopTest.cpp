// Stopping the explorer scans from their window reaches the engine, inside the running application over the
// simulated engine.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/object/tests/Zm5_AppFixture.h"
#include "scan/ui/ZmDlg_ExplorerScan.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace {

// Needs only the connected engine: the test supplies its own small document, and without a host
// the window sets no icons and opens no results.
class ExplorerScanStopTest : public apptest::Zm5_AppFixture {
 protected:
  ExplorerScanStopTest() { EXPECT_TRUE(app_->ConnectEngine()); }
  ~ExplorerScanStopTest() override {
    win32::ClearRecorders();
    app_.reset();
    win32::testing::DiscardPending();
  }
};

TEST_F(ExplorerScanStopTest, YesStopsEveryActiveBoxThatNamesItsTask) {
  auto window = std::make_unique<ZmDlg_ExplorerScan>(nullptr, *app_, nullptr);
  // Of the four boxes three are active: {A} running, the unnamed one paused and {D} suspended. The
  // unnamed one has no task to stop, so two calls are expected, while {B} is done and not even
  // selected.
  window->SetHtmlText(
      "<html><body><div id=s_boxes_ctnr><caption taskID='{A}' status=running>a</caption>"
      "<caption taskID='{B}' status=done>b</caption><caption status=paused>c</caption>"
      "<caption taskID='{D}' status=suspended>d</caption></div></body></html>");
  ASSERT_TRUE(window->CreatePage(u"IDR_HTM_DIALOG_EXPLORER_SCAN", 0x83));
  win32::ClearRecorders();
  win32::SetMessageBoxAnswer(IDNO);
  EXPECT_FALSE(window->ConfirmStopScans());
  EXPECT_EQ(Journal().find("StopTask("), std::string::npos) << "No stops nothing";
  win32::SetMessageBoxAnswer(IDYES);
  EXPECT_TRUE(window->ConfirmStopScans());
  const std::string journal = Journal();
  EXPECT_NE(journal.find("StopTask({A}, 0)"), std::string::npos) << journal;
  EXPECT_NE(journal.find("StopTask({D}, 0)"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("StopTask({B}"), std::string::npos) << "a finished box is left alone";
  // Both positions were found above, so this compares real offsets; a missing {D} alone would give
  // npos, the largest value, and pass here.
  EXPECT_LT(journal.find("StopTask({A}"), journal.find("StopTask({D}")) << "in document order";
  window->DestroyWindow();
}

}  // namespace
