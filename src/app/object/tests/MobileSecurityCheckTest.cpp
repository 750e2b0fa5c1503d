// The mobile-security offer's check on the parts of the running application over the simulated engine: the
// extensions' answer, the progress dialog of a slow answer, the offer and the remote-content page that stands in
// for it.

#include "app/object/MobileSecurityCheck.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/TaskPool.h"
#include "app/object/AppNotifications.h"
#include "app/object/IpmDomainResolver.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/TrayRequestRecorder.h"
#include "app/object/tests/UiExtensionMethodCalls.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "crt/Lock.h"
#include "crt/Utf.h"
#include "net/WinDns.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "shell/MachineObjects.h"
#include "shell/Shell.h"
#include "suite/util/UtilControl.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/UniqueHandle.h"
#include "win32/Waits.h"
#include "win32/testing/MessagePump.h"

namespace {

using apptest::TrayRequest;
using apptest::TrayRequests;

constexpr char16_t kAnswer[] = u"zemrocfg://zemro5/Common/CanInstallMobileSecurity";
constexpr char16_t kWaitEvent[] = u"Local\\InstallMobileSecurityWaitEvent";
constexpr int32_t kOfferElement = 179;
constexpr int32_t kFallbackElement = 142;

class MobileSecurityCheckTest : public apptest::Zm5_AppTest {
 protected:
  MobileSecurityCheckTest() {
    // The remote-content service's address, for the page that stands in for the offer.
    apptest::ResolveIpmAddress(*app_);
    EXPECT_TRUE(app_->ConnectEngine());
    apptest::CreateRecordedTray(*app_);
    suite::util::SetAdmin(false);
    shell::ClearRecordedShellExecutes();
    check_ = std::make_unique<MobileSecurityCheck>(*app_, app_->UiExtensions(), app_->TrayIcon(), app_->Notifications(),
                                                   lock_);
  }
  ~MobileSecurityCheckTest() override { shell::ClearRecordedShellExecutes(); }

  // The extension answers every call at once with `allowed`, as the engine's store scripts it.
  void ExtensionAnswers(int32_t allowed) const {
    const std::u16string methods =
        u"{\"can_install_mobile_security\": {\"answer\": " + crt::Utf8ToUtf16(std::to_string(allowed)) + u"}}";
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyString(u"zemrocfg://enginesim/UiExtensions/Methods",
                                                                methods.c_str()),
              0u);
  }
  // The extension's answer as it gives it: the property first, then the caller's event.
  void AnswerNow(int32_t allowed) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(kAnswer, allowed), 0u);
    const win32::UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, kWaitEvent));
    ASSERT_TRUE(event);
    SetEvent(event.get());
  }
  void Start() {
    start_ = clock_.TickCount();
    check_->Start();
  }
  // Serves the tray window until the check has ended, then runs what it left for the tray and the UI thread.
  void ServeUntilTheCheckEnds() {
    while (check_->Running()) {
      win32::testing::DispatchPending();
      std::this_thread::yield();
    }
    RunUiTasks();
  }
  // The progress dialog's opening and closing, and the queued command, reach the UI thread.
  void RunUiTasks() {
    apptest::Context(*app_).Tasks().RunOneGuiTask();
    apptest::Context(*app_).Tasks().RunOneGuiTask();
    win32::testing::DispatchPending();
  }
  static size_t Sent(UINT message, const char16_t* page) {
    size_t count = 0;
    for (const TrayRequest& request : TrayRequests()) {
      count += request.message == message && request.page == page ? 1 : 0;
    }
    return count;
  }
  static size_t OffersShown() {
    size_t count = 0;
    for (const TrayRequest& request : TrayRequests()) {
      count +=
          request.message == 0x83EE && request.page == u"IDR_HTM_DIALOG_NAG_SCREEN" && request.lParam == kOfferElement
              ? 1
              : 0;
    }
    return count;
  }
  static size_t ProgressDialogs() { return Sent(0x83F6, u"IDR_HTM_DIALOG_RETRIEVING_INFORMATION"); }
  static std::vector<std::u16string> ShellOpened() {
    std::vector<std::u16string> opened;
    for (const shell::ShellExecuteCall& call : shell::RecordedShellExecutes()) {
      opened.push_back(call.file);
    }
    return opened;
  }
  static std::vector<std::u16string> FallbackPage() {
    std::u16string url;
    EXPECT_EQ(BuildIpmRequestUrl(url, kFallbackElement), 0);
    return {url};
  }

  const shell::MachineObjects machine_;
  uint64_t start_ = 0;
  crt::Mutex lock_;
  std::unique_ptr<MobileSecurityCheck> check_;
};

TEST_F(MobileSecurityCheckTest, OneCheckRunsAtATime) {
  // Each check asks the extensions once.
  const auto starts = [this] { return apptest::UiExtensionMethodCalls(*app_, [this] { return Journal(); }).size(); };
  Start();
  clock_.WaitForWaiters(1);
  EXPECT_TRUE(check_->Running());
  check_->Start();
  FinishMobileSecurityCheck();
  ServeUntilTheCheckEnds();
  EXPECT_EQ(starts(), 1u);

  Start();
  clock_.WaitForWaiters(1);
  FinishMobileSecurityCheck();
  ServeUntilTheCheckEnds();
  EXPECT_EQ(starts(), 2u);
}

TEST_F(MobileSecurityCheckTest, TheExtensionIsAskedWithTheEventAndThePropertyItAnswersThrough) {
  ExtensionAnswers(1);
  Start();
  ServeUntilTheCheckEnds();
  const auto calls = apptest::UiExtensionMethodCalls(*app_, [this] { return Journal(); });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, u"can_install_mobile_security");
  EXPECT_EQ(calls[0].second, std::u16string(kWaitEvent) + u"\t" + kAnswer);
}

TEST_F(MobileSecurityCheckTest, AQuickYesShowsTheOfferWithoutAProgressDialog) {
  ExtensionAnswers(1);
  Start();
  ServeUntilTheCheckEnds();
  EXPECT_EQ(OffersShown(), 1u);
  EXPECT_EQ(ProgressDialogs(), 0u);
  EXPECT_TRUE(ShellOpened().empty());
}

TEST_F(MobileSecurityCheckTest, AQuickNoOpensTheFallbackPageInstead) {
  ExtensionAnswers(0);
  Start();
  ServeUntilTheCheckEnds();
  EXPECT_EQ(OffersShown(), 0u);
  EXPECT_EQ(ProgressDialogs(), 0u);
  EXPECT_EQ(ShellOpened(), FallbackPage());
}

struct SlowAnswer {
  const char* name;
  std::optional<int32_t> answer;
  size_t offers;
  bool fallback;
};

class SlowAnswerTest : public MobileSecurityCheckTest, public ::testing::WithParamInterface<SlowAnswer> {};

// An answer slower than a second gets the progress dialog; the answer or the time-out after four more ends the check.
TEST_P(SlowAnswerTest, ShowsTheProgressDialogAfterOneSecond) {
  const SlowAnswer& row = GetParam();
  Start();
  clock_.WaitForWaiterUntil(start_ + 1000);
  clock_.Advance(999);
  RunUiTasks();
  EXPECT_EQ(ProgressDialogs(), 0u) << "none within the first second";
  clock_.Advance(1);
  clock_.WaitForWaiterUntil(start_ + 5000);
  RunUiTasks();
  EXPECT_EQ(ProgressDialogs(), 1u);
  if (row.answer) {
    AnswerNow(*row.answer);
  } else {
    clock_.Advance(4000);
  }
  ServeUntilTheCheckEnds();
  EXPECT_EQ(OffersShown(), row.offers);
  EXPECT_EQ(ShellOpened(), row.fallback ? FallbackPage() : std::vector<std::u16string>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, SlowAnswerTest,
                         ::testing::Values(SlowAnswer{"yes", 1, 1, false}, SlowAnswer{"no", 0, 0, true},
                                           SlowAnswer{"none", std::nullopt, 0, true}),
                         [](const ::testing::TestParamInfo<SlowAnswer>& info) { return info.param.name; });

}  // namespace
