// The user's requests on scan tasks pass the guest check and the settings password their kind asks before the
// simulated engine hears of them, in an application whose user answers the password prompts.

#include "scan/ui/ScanTaskRequests.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/object/tests/AppInterfaces.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "settings/tests/GateTestSupport.h"
#include "suite/settings/Settings.h"
#include "suite/util/CZemroUtil.h"
#include "suite/util/UtilControl.h"

namespace {

// Takes each scan-task request through a table of guest states and password answers, and reads the
// simulated engine's journal to see whether the request reached it. The fixture sets the password
// and switches on the guarded areas once. Before each row the loop resets the guest flag, the
// unlocked areas, the recorded prompts and the journal, so that a row's result comes from its own
// settings. A second test checks the text built for an engine error code.
constexpr const char16_t* kTask = u"{93876F24-B4F5-4dbc-97B9-762CD8066719}";

class ScanTaskRequestsTest : public gatetest::GateTest {
 protected:
  ScanTaskRequestsTest() {
    SetPassword(u"secret");
    app_->password = u"secret";
    for (const char16_t* area : {u"PasswordEnabled", u"PasswordScan", u"PasswordScanSettings"}) {
      SetCommon(area, 1);
    }
    EXPECT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks", kTask), 0u);
  }
  // The guest flag is set through a free function and is not held by the fixture, so it is put
  // back here for whatever test runs next in the process.
  ~ScanTaskRequestsTest() override { suite::util::SetGuest(false); }
};

TEST_F(ScanTaskRequestsTest, ARefusedCheckLeavesTheEngineAlone) {
  using Request = std::function<bool(ZmAppContext&)>;
  const Request start = [](ZmAppContext& context) { return StartScanTask(context, kTask, 0).has_value(); };
  const Request stop = [](ZmAppContext& context) { return StopScanTask(context, kTask).has_value(); };
  const Request pause = [](ZmAppContext& context) { return PauseScanTask(context, kTask).has_value(); };
  const Request create = [](ZmAppContext& context) { return CreateScanTask(context).has_value(); };
  const Request settings = [](ZmAppContext& context) { return MayOpenScanTaskSettings(context); };
  const Request remove = [](ZmAppContext& context) { return DeleteScanTask(context, kTask).has_value(); };
  const struct {
    const char* what;
    const Request& request;
    const char* call;  // null: the request makes no engine call of its own
    bool guest;
    // Rows refused to a guest hold "yes" here, so the refusal cannot come from the password
    // answer.
    const char16_t* promptAnswer;
    bool prompted;
    // Expected both as the request's own result and as the presence of its call in the journal.
    bool passed;
  } rows[] = {
      {"start asks nothing", start, "StartTask(", true, u"no", false, true},
      {"stop by a guest", stop, "StopTask(", true, u"yes", false, false},
      {"stop without the password", stop, "StopTask(", false, u"no", true, false},
      {"stop", stop, "StopTask(", false, u"yes", true, true},
      {"pause by a guest", pause, "PauseTask(", true, u"yes", false, false},
      {"pause without the password", pause, "PauseTask(", false, u"no", true, false},
      {"create without the password", create, "CreateTask(", false, u"no", true, false},
      {"create, guests not asked", create, "CreateTask(", true, u"yes", true, true},
      {"settings without the password", settings, nullptr, false, u"no", true, false},
      {"settings, guests not asked", settings, nullptr, true, u"yes", true, true},
      {"delete by a guest", remove, "DeleteTask(", true, u"yes", false, false},
      {"delete without the password", remove, "DeleteTask(", false, u"no", true, false},
      {"delete", remove, "DeleteTask(", false, u"yes", true, true},
  };
  for (const auto& row : rows) {
    suite::util::SetGuest(row.guest);
    // An area unlocked by an accepted password in one row could spare a later row its prompt, so
    // the rows would depend on their order.
    apptest::Context(*app_).SetUnlockedAreas(0);
    app_->promptVerb = row.promptAnswer;
    app_->prompts.clear();
    ClearJournal();
    EXPECT_EQ(row.request(*app_), row.passed) << row.what;
    EXPECT_EQ(!app_->prompts.empty(), row.prompted) << row.what;
    // The settings request has no call to look for, so its rows rest on the result and the prompt
    // alone.
    if (row.call != nullptr) {
      EXPECT_EQ(Journal().find(row.call) != std::string::npos, row.passed) << row.what << "\n" << Journal();
    }
  }
}

TEST_F(ScanTaskRequestsTest, AFailedStartIsToldInTheEnginesWords) {
  CZemroUtil util;
  const std::u16string text = FormatEngineError(util, 5);
  EXPECT_EQ(text, u"The scan could not be started: " + GetErrorText(util, 5));
}

}  // namespace
