/*
 * Calls the application object directly, without InitInstance, and compares its small answers: a
 * resource path, the popup manager, the localized-logo choice, two built-in behaviours and a
 * queued page view. Where a member is not called on app_ itself, the test goes through
 * apptest::Services or apptest::Browser. Settings are written before the question they influence,
 * and GoogleTest builds a new fixture object for each test.
 */
#include "app/object/Zm5_App.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppTasks.h"
#include "app/object/CommandTracking.h"
#include "app/object/PendingSteps.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "app/tests/SimulatedEngineTest.h"
#include "behaviors/accessibility/ZmBehav_IAccFactory.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "gdi/FontFaces.h"
#include "hlengine/MasterStyles.h"
#include "htmlui/accessibility/accesskeys.h"
#include "htmlui/commands/CommandTracking.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/TrackedEntries.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "net/WinDns.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "suite/common/SharedObjects.h"
#include "suite/common/SuiteFolders.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "webview/CefApp.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/ProcessSettings.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"
#include "win32/Waits.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using apptest::Zm5_AppTest;

TEST_F(Zm5_AppTest, TheApplicationsOwnSmallAnswers) {
  EXPECT_EQ(apptest::Services(*app_).GetDevResourcePath(),
            apptest::Browser(*app_).GetProgramFolder() + u"\\..\\..\\..\\Zemro500\\Resources\\CommonRes\\html\\");
  // Two calls must give the same pointer, because the fixture counts queued popups through a fresh
  // call and would otherwise look at another manager's queue.
  EXPECT_EQ(apptest::Services(*app_).GetToasterManager(), apptest::Services(*app_).GetToasterManager());
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseLocalizedLogo", 1), 0u);
  // The answer depends on the setting and the argument together: with 1 stored it equals the
  // argument, with 2 stored it is the opposite, so false gives true and true gives false.
  EXPECT_FALSE(apptest::Services(*app_).UseLocalizedLogo(false));
  EXPECT_TRUE(apptest::Services(*app_).UseLocalizedLogo(true));
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseLocalizedLogo", 2), 0u);
  EXPECT_TRUE(apptest::Services(*app_).UseLocalizedLogo(false));
  EXPECT_FALSE(apptest::Services(*app_).UseLocalizedLogo(true));
}

TEST_F(Zm5_AppTest, TheTwoBuiltInBehavioursAreTheAccessKeysAndTheAccessibleElementFactory) {
  // The cast checks two things at once: a name that is not found and an object of another type
  // both end as null.
  EXPECT_NE(dynamic_cast<accesskeys*>(app_->FindBehavior("accesskeys")), nullptr);
  EXPECT_NE(dynamic_cast<ZmBehav_IAccFactory*>(app_->FindBehavior("ZmBehav_IAccFactory")), nullptr);
}

TEST_F(Zm5_AppTest, APageViewIsQueuedForTheTrackingLoggersAsKindTwo) {
  // The tracker is attached before the page view is sent, so the entry taken below is the one this
  // call queued.
  htmlui::testing::TrackedEntries tracked(app_->GetLoggers());
  apptest::Services(*app_).TrackPageView(u"page_status");
  const std::optional<kdw::ui::logs::LogEntry> entry = tracked.TakeEntry();
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->kind, 2);
  EXPECT_EQ(entry->text, u"page_status");
  EXPECT_EQ(entry->label, u"");
}

}  // namespace
