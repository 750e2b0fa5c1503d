/*
 * Checks what the application does while it connects to the engine, by reading the engine's
 * journal and the stored values afterwards. One fixture provides an engine and the other has none;
 * injected failures show which steps may fail without ending the connection.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "win32/Thread.h"

namespace {

using apptest::Zm5_AppTest;
using apptest::Zm5_AppWithoutEngineTest;

TEST_F(Zm5_AppTest, ConnectingRegistersTheSessionAndStoresTheHandledGadget) {
  const DWORD installed = 1;
  {
    // A separate set of interfaces stores the value 1 before the application connects. Connecting
    // reads it, passes 1 to HandleDesktopGadget and stores 2, as checked below.
    Zm5_EngineInterfaces other;
    ASSERT_TRUE(other.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    ASSERT_EQ(other.core()->SetUIValue(u"bIsGadgetInstalled", &installed, sizeof installed), 0u);
  }
  // Drops the calls of the other interfaces, which would otherwise mix with those of the
  // connection.
  ClearJournal();
  std::u16string commandLine = u"/nogui";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->ConnectEngine());
  const std::string journal = Journal();
  EXPECT_TRUE(Contains(journal, "RegisterUiSession(WinSta0, Default, " + std::to_string(GetCurrentProcessId()) +
                                    ", /nogui) -> 0\nNotifyUiStarted(0) -> 0\n"))
      << journal;
  EXPECT_TRUE(Contains(journal,
                       "GetUIValue(bIsGadgetInstalled, 4) -> 0\nHandleDesktopGadget(1) -> 0\n"
                       "SetUIValue(bIsGadgetInstalled, 4) -> 0\n"))
      << journal;
  DWORD stored = 0;
  EXPECT_EQ(apptest::Services(*app_).LoadUiValue(u"bIsGadgetInstalled", &stored, sizeof stored), 0);
  EXPECT_EQ(stored, 2u);
  // Last, the directory count looks when it last ran.
  EXPECT_TRUE(Contains(journal, "GetPropertyInt(zemrocfg://zemro5/Lan/ComputersInADLastTime) -> ")) << journal;
}

TEST_F(Zm5_AppTest, AFailingOptionalStepLetsTheConnectionGoOn) {
  InjectFailure("RegisterUiSession", 5);
  InjectFailure("NotifyUiStarted", 5);
  // With the value unreadable, the gadget step still runs and is given 0.
  InjectFailure("GetUIValue", 2);
  ASSERT_TRUE(app_->ConnectEngine());
  EXPECT_NE(apptest::Context(*app_).Core(), nullptr);
  EXPECT_TRUE(Contains(Journal(), "HandleDesktopGadget(0) -> 0\n"));
}

TEST_F(Zm5_AppWithoutEngineTest, TheConnectionFails) {
  EXPECT_FALSE(app_->ConnectEngine());
  EXPECT_EQ(apptest::Context(*app_).Core(), nullptr);
}

}  // namespace
