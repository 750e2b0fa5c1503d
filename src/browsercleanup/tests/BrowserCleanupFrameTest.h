#pragma once

// The browser clean-up frame on pages of its own markup over the process's scanner, in an application whose main
// window is the test's window and which records its broadcasts. The scanner is given its result directly; the
// simulated engine answers the scans, reports and removals.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingCleanupHost.h"
#include "app/base/runtime/TaskPool.h"
#include "app/base/testing/ContextApp.h"
#include "browsercleanup/BrowserCleanupFrame.h"
#include "browsercleanup/JsonDocument.h"
#include "browsercleanup/ResetDialogRun.h"
#include "browsercleanup/ScanBrowsers.h"
#include "pages/testing/PageTest.h"

namespace bcutest {

using browsercleanup::JsonTree;
using htmlayout::dom::element;

// The page's parts the frame renders into, with the frame's element first.
inline constexpr char kTemplates[] =
    "<div id='template_browser' class='browser' bclbinding='key->browser_id'>"
    "<span class='browsername' bclbinding='browsername'></span><div class='plugins'></div></div>"
    "<div id='template_plugin' class='pluginelem' bclbinding='id->plugin_id'>"
    "<img class='iconimg'/><span class='name' bclbinding='name'></span></div>"
    "<div id='template_protector'></div>";

inline std::string Frame(const std::string& attributes) {
  return "<div id='browser_cleanup_frame' " + attributes +
         " style='behavior: BrowserCleanupFrame'><div id='browsers'></div><div id='protector_list'></div></div>" +
         kTemplates;
}

// What the application is asked: the broadcasts, from whichever thread; the main window is the test's window.
class FrameApp final : public apptest::ContextApp {
 public:
  HWND MainWindowHandle() const override { return mainWindow != nullptr ? mainWindow->GetHwnd() : nullptr; }
  int BroadcastNotification(AppEvent event, LPARAM value) override {
    const std::lock_guard guard(lock_);
    broadcasts_.push_back({event, value, std::this_thread::get_id()});
    return 0;
  }
  struct Broadcast {
    AppEvent event;
    LPARAM value;
    std::thread::id thread;
  };
  std::vector<Broadcast> Broadcasts() {
    const std::lock_guard guard(lock_);
    return broadcasts_;
  }

  const ZmHtm_Base* mainWindow = nullptr;

 private:
  std::mutex lock_;
  std::vector<Broadcast> broadcasts_;
};

// Keeps every worker of the application's pool busy until it goes, so a task posted meanwhile waits.
class BusyWorkers {
 public:
  explicit BusyWorkers(TaskPool& pool) {
    for (int worker = 0; worker < 8; ++worker) {
      PostWorkerTask(pool, [released = released_] { released.wait(); });
    }
  }
  ~BusyWorkers() { Release(); }
  void Release() {
    if (!done_) {
      done_ = true;
      release_.set_value();
    }
  }

 private:
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  bool done_ = false;
};

// Stands in for the user at the reset-settings dialog: keeps each request and, when the test lets the content
// start the clean-up, runs the action on a thread of its own as the dialog does, then reports the outcome the test
// chose. The action's failures stay with the dialog.
class FakeResetDialog {
 public:
  browsercleanup::ResetDialogOutcome Run(const browsercleanup::ResetDialogRequest& request) {
    requests.push_back(request);
    if (outcome.cleanupStarted) {
      std::thread([this, &request] {
        try {
          request.callback(outcome.searchProviderId, static_cast<uint32_t>(outcome.elementsToReset));
        } catch (...) {
          ++failedActions;
        }
      }).join();
    }
    return outcome;
  }

  browsercleanup::ResetDialogOutcome outcome;
  std::vector<browsercleanup::ResetDialogRequest> requests;
  int failedActions = 0;
};

inline JsonTree Plugin(const std::u16string& id, const std::u16string& rating,
                       const std::u16string& ignored = u"false") {
  JsonTree plugin;
  plugin.put(u"id", id);
  plugin.put(u"name", u"Add-on " + id);
  plugin.put(u"rating", rating);
  plugin.put(u"is_ignored", ignored);
  return plugin;
}

// A browser with these add-ons; none makes its "extensions" an empty node.
inline JsonTree Browser(const std::vector<JsonTree>& plugins) {
  JsonTree browser;
  JsonTree& extensions = browser.put_child(u"extensions", JsonTree());
  for (const JsonTree& plugin : plugins) {
    extensions.push_back({u"", plugin});
  }
  return browser;
}

class BrowserCleanupFrameTest : public pagetest::PageTest<FrameApp> {
 protected:
  BrowserCleanupFrameTest() {
    UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
    auto frame = std::make_unique<bcu::BrowserCleanupFrame>(app_, cleanupHost_);
    frame_ = frame.get();
    app_.LinkGlobalBehavior(std::move(frame));
    app_.mainWindow = &window_;
    frame_->SetResetDialogRunner(
        [this](const browsercleanup::ResetDialogRequest& request) { return resetDialog_.Run(request); });
    scanner_->UseEngine(&engine_.Core());
    Scanned({}, true);
  }
  // The window goes after this: its detach reports to no engine.
  ~BrowserCleanupFrameTest() override {
    scanner_->UseEngine(nullptr);
    scanner_->UseTasks(nullptr);
    scanner_->Init();
  }

  void Scanned(const JsonTree& result, bool succeeded) {
    scanner_->SetResult(result);
    scanner_->SetState(5, succeeded);
  }
  // The result of one browser under "toolbars".
  static JsonTree OneBrowser(const std::u16string& key, const JsonTree& browser) {
    JsonTree result;
    result.put_child(u"toolbars", JsonTree()).push_back({key, browser});
    return result;
  }
  element FrameElement() const { return Find("#browser_cleanup_frame"); }
  void Render() { frame_->Render(FrameElement()); }
  // Each rendered browser as "<browser_id>|<name>|<no_addons>|<no_bad_addons>|<plugin ids, a space after each>".
  std::vector<std::u16string> Browsers() const {
    std::vector<std::u16string> browsers;
    for (const element& entry : Find("#browsers").find_all(".browser")) {
      std::u16string plugins;
      for (const element& row : entry.find_all(".pluginelem")) {
        plugins += pagetest::AttributeOf(row, "plugin_id") + u" ";
      }
      browsers.push_back(pagetest::AttributeOf(entry, "browser_id") + u"|" + entry.find_first(".browsername").text() +
                         u"|" + pagetest::AttributeOf(entry, "no_addons") + u"|" +
                         pagetest::AttributeOf(entry, "no_bad_addons") + u"|" + plugins);
    }
    return browsers;
  }
  std::vector<std::u16string> Protectors() const {
    std::vector<std::u16string> lines;
    for (const element& line : Find("#protector_list").find_all("div")) {
      lines.push_back(line.text());
    }
    return lines;
  }
  std::u16string Status() const {
    return Attribute("#browser_cleanup_frame", "status") + u"/" + Attribute("body", "status") + u"/" +
           Attribute("#browser_cleanup_frame", "protectorfound");
  }
  // How often the journal holds the text.
  size_t Journaled(const std::string& text) const {
    const std::string journal = engine_.Journal();
    size_t count = 0;
    for (size_t at = journal.find(text); at != std::string::npos; at = journal.find(text, at + 1)) {
      ++count;
    }
    return count;
  }
  // Waits for the worker that runs what the frame posted, until the engine has journaled the text `times` times.
  void AwaitJournal(const std::string& text, size_t times = 1) const {
    while (Journaled(text) < times) {
      std::this_thread::yield();
    }
  }
  void AwaitScanEnd() const {
    for (SmartScanStatus status; status.state != 5; scanner_->GetStatus(status)) {
      std::this_thread::yield();
    }
  }

  std::shared_ptr<bcu::ScanBrowsers> scanner_ = bcu::GetScanBrowsers();
  RecordingCleanupHost cleanupHost_;
  bcu::BrowserCleanupFrame* frame_ = nullptr;
  FakeResetDialog resetDialog_;
};

}  // namespace bcutest
