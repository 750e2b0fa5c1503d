#pragma once

// What the results tests share: an application that records what the page asks of it (the broadcast, the reboot
// question and reminder), the results page of the program's own resources in an HTML window over the simulated
// engine with English texts, and the behaviour objects the per-element factory made for it.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/ZmBehav_Factory.h"
#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"
#include "pages/testing/GateAnsweringApp.h"
#include "pages/testing/PageTest.h"
#include "scan/results/ZmBehav_ScanResults.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/testing/MessagePump.h"

namespace scanresults::testing {

class ResultsApp : public pagetest::GateAnsweringApp {
 public:
  // From the apply's worker thread.
  int BroadcastNotification(AppEvent event, LPARAM value) override {
    {
      std::lock_guard guard(lock_);
      broadcasts_.push_back(static_cast<int>(event));
    }
    broadcast_.notify_all();
    return pagetest::GateAnsweringApp::BroadcastNotification(event, value);
  }
  bool IsRebootQuestionOpen() const override { return rebootQuestionOpen; }
  void SetRebootQuestionOpen(bool open) override {
    rebootQuestionOpen = open;
    questionMarks.push_back(open);
  }
  bool ShowRebootReminder(int32_t callerFlags) override {
    reminders.push_back(callerFlags);
    return restartNow;
  }

  std::vector<int> Broadcasts() {
    std::lock_guard guard(lock_);
    return broadcasts_;
  }
  // Until that many broadcasts of the end of an apply arrived in all.
  void WaitForApplyEnds(size_t count) {
    std::unique_lock guard(lock_);
    broadcast_.wait(guard, [this, count] {
      return static_cast<size_t>(std::count(broadcasts_.begin(), broadcasts_.end(),
                                            static_cast<int>(AppEvent::kItemActionsDone))) >= count;
    });
  }

  bool rebootQuestionOpen = false;
  std::vector<bool> questionMarks;
  std::vector<int32_t> reminders;
  bool restartNow = false;

 private:
  std::mutex lock_;
  std::condition_variable broadcast_;
  std::vector<int> broadcasts_;
};

// The behaviours the factory made, newest last.
inline std::vector<ZmBehav_ScanResults*>& MadeBehaviors() {
  static std::vector<ZmBehav_ScanResults*> made;
  return made;
}

inline std::unique_ptr<ZmBehav> MakeRecordedResults(ZmAppContext& context) {
  auto made = std::make_unique<ElementOwned<ZmBehav_ScanResults>>(context);
  MadeBehaviors().push_back(made.get());
  return made;
}

inline constexpr PerElementBehaviorInContext kResultsRows[] = {{u"ZmBehav_ScanResults", &MakeRecordedResults}};

class ScanResultsTest : public pagetest::PageTest<ResultsApp> {
 protected:
  static constexpr int32_t kSession = 31;

  ScanResultsTest() {
    const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
    UseEnglish(packed);
    std::filesystem::copy_file(packed / "CommonRes.dll", prefix_.ProgramFolder() / "CommonRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    ConnectEngine(pagetest::kLog);
    OpenEngineControl();
    app_.engineCore = app_.core;
    app_.LinkGlobalBehavior(std::make_unique<ZmBehav_Factory>(app_, kResultsRows));
    suite::util::ResetUtil();
    MadeBehaviors().clear();
  }
  ~ScanResultsTest() override {
    DestroyWindow(window_.GetHwnd());
    RunGuiTasks();
    htmlui::ResourceModules().common.Free();
    MadeBehaviors().clear();
    suite::util::ResetUtil();
  }

  void Store(const std::u16string& url, const std::u16string& value) const {
    ASSERT_EQ(kdw::settings::SetProperty(url.c_str(), value.c_str()), 0u) << crt::Utf16ToUtf8(url);
  }
  void SetItems(int32_t session, const std::u16string& items) const {
    Store(u"zemrocfg://enginesim/SessionItems/" + crt::Utf8ToUtf16(std::to_string(session)), items);
  }
  void ScriptItem(const std::u16string& object, const std::u16string& result) const {
    Store(u"zemrocfg://enginesim/ItemResults/" + object, result);
  }

  // The program's results page for the session, as the results window opens it.
  void OpenResults(const std::u16string& context, const std::u16string& first = u"",
                   const std::u16string& second = u"") {
    OpenResultsIn(window_, context, first, second);
  }
  void OpenResultsIn(ZmHtm_Base& window, const std::u16string& context, const std::u16string& first,
                     const std::u16string& second) {
    window.SetContext(u"", context);
    window.SetInitPageParams(first, second);
    window.SetHtmlText("");
    ASSERT_EQ(window.AttachHtml(u"IDR_HTM_DIALOG_SCAN_RESULTS", nullptr, true, owner_), 0u);
    LayOut(window);
  }
  // The rows are laid out in the results element's grid.
  void LayOut(ZmHtm_Base& window) const {
    htmlayout::dom::element results = pagetest::FindIn(window, "#results");
    if (results.is_valid()) {
      results.send_event(0x100);
    }
  }
  ZmBehav_ScanResults& Behavior() const { return *MadeBehaviors().back(); }
  HELEMENT Results() const { return Find("#results"); }
  // A data row of the grid as "object|kind|detection|action (act)|result (status)".
  std::u16string Row(int index) const {
    const htmlayout::dom::element row = Find("#scan_results").child(static_cast<UINT>(index + 1));
    if (!row.is_valid() || row.get_attribute("p") == nullptr) {
      return u"<none>";
    }
    return row.child(0).text() + u"|" + row.child(1).text() + u"|" + row.child(2).text() + u"|" + row.child(3).text() +
           u" (" + pagetest::AttributeOf(row.child(3), "act") + u")|" + row.child(4).text() + u" (" +
           pagetest::AttributeOf(row.child(4), "status") + u")";
  }
  bool ApplyEnabled() const { return Find("#apply_actions").get_attribute("disabled") == nullptr; }
  void RunGuiTasks() {
    for (int i = 0; i < 64; ++i) {
      app_.Tasks().RunOneGuiTask();
    }
  }
  // Presses "apply_actions" and waits for the worker's broadcast; the row updates wait for RunGuiTasks.
  void ApplyAndWait() {
    const size_t before = AppliesEnded();
    ASSERT_TRUE(Behavior().OnCommand(u"apply_actions", Results(), Find("#apply_actions")));
    app_.WaitForApplyEnds(before + 1);
  }
  size_t AppliesEnded() {
    const std::vector<int> broadcasts = app_.Broadcasts();
    return static_cast<size_t>(
        std::count(broadcasts.begin(), broadcasts.end(), static_cast<int>(AppEvent::kItemActionsDone)));
  }
  void EndApply(ZmHtm_Base& window) const { window.SendNotification(AppEvent::kItemActionsDone, 0); }
};

}  // namespace scanresults::testing
