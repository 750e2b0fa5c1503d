// Silent mode and saved settings as the started application's main window sees them: the group event the
// subscribed elements of its contents page receive.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/ShieldSwitches.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "hlengine/DomElement.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "suite/settings/Settings.h"
#include "win32/testing/MessagePump.h"

namespace {

BOOL RecordGroupEvents(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  const auto* event = static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
  if (group == HANDLE_BEHAVIOR_EVENT && event->cmd == kGroupNotificationEvent) {
    static_cast<std::vector<UINT_PTR>*>(tag)->push_back(event->reason);
  }
  return FALSE;
}

class ShieldsMainWindowTest : public apptest::Zm5_AppTest {
 protected:
  // The started application with its main window open and one element of its page subscribed to code 7.
  void StartWithMainWindow() {
    std::u16string commandLine = u"/NOGUI";
    app_->m_lpCmdLine = commandLine.data();
    ASSERT_TRUE(app_->InitInstance());
    app_->MainWindow()->ShowAndActivate();
    ASSERT_TRUE(app_->MainWindow()->IsWindowVisible());
    win32::testing::DispatchPending();
    // The main window hands its events to the subscribers of the page in its contents frame.
    probe_ = app_->MainWindow()->GetElementW(u"contents").find_first(u"body");
    ASSERT_TRUE(probe_.is_valid());
    probe_.set_attribute("id", u"probe");
    app_->MainWindow()->Subscribe(AppEvent::kProtectionChanged, probe_);
    probe_.attach_event_handler(&RecordGroupEvents, &codes_, HANDLE_BEHAVIOR_EVENT);
  }
  void TearDown() override {
    if (probe_.is_valid()) {
      probe_.detach_event_handler(&RecordGroupEvents, &codes_);
    }
  }

  htmlayout::dom::element probe_;
  std::vector<UINT_PTR> codes_;
};

TEST_F(ShieldsMainWindowTest, SilentModeReachesTheMainWindowsSubscribedElements) {
  StartWithMainWindow();
  ASSERT_TRUE(app_->Shields().SetSilentMode(true, false, false));
  EXPECT_TRUE(codes_.empty()) << "posted, not sent";
  win32::testing::DispatchPending();
  EXPECT_EQ(codes_, std::vector<UINT_PTR>{EventCode(AppEvent::kProtectionChanged)});
}

TEST_F(ShieldsMainWindowTest, SavedSettingsSendTheirCodeToTheMainWindowOnlyWhileItShows) {
  StartWithMainWindow();
  // No stored silent mode: the save broadcasts nothing of its own.
  ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://zemro5/Common/PropertySilent", 0), 0u);
  struct Row {
    const char* what;
    bool visible;
    std::vector<UINT_PTR> codes;
  };
  const Row rows[] = {
      {"shown", true, {EventCode(AppEvent::kProtectionChanged)}},
      {"hidden", false, {}},
  };
  for (const Row& row : rows) {
    app_->MainWindow()->ShowWindow(row.visible ? SW_SHOW : SW_HIDE);
    win32::testing::DispatchPending();
    codes_.clear();
    apptest::Services(*app_).OnSettingsSaved();
    EXPECT_EQ(codes_, row.codes) << row.what << ": sent before anything is pumped";
  }
}

}  // namespace
