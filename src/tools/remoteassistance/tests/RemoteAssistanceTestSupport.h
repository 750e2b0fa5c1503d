#pragma once

// The remote-assistance page's world for tests: a fresh prefix over the simulated engine with the program's own
// pages and strings, the stand-in library in the program folder when a case wants it, the behaviour linked into
// the application as at start-up, and a window with the page.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "hlengine/DomElement.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/PackedModules.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "modules/Modules.h"
#include "suite/zra/ZraExports.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "tools/remoteassistance/testing/RecordingRemoteAssistanceHost.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace remoteassistancetest {

inline constexpr char16_t kLibraryPath[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\kdwZra.dll";

// Broadcasts reach the page's window, as the application's reach every open window.
class PageApp final : public apptest::ContextApp {
 public:
  int BroadcastNotification(AppEvent event, LPARAM value) override {
    broadcasts.push_back(static_cast<int>(event));
    if (window != nullptr) {
      window->SendNotification(event, value);
    }
    return 0;
  }
  ZmHtm_Base* window = nullptr;
  std::vector<int> broadcasts;
};

// Runs what a test queues, one step each time the thread's loop serves its messages, so a modal dialog can be
// driven from inside; a step runs only after what the one before posted was served.
class Steps {
 public:
  Steps() {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &Steps::Procedure;
    windowClass.lpszClassName = kClass;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, kClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }
  ~Steps() {
    DestroyWindow(window_);
    Queue().clear();
  }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;

  void Post(std::function<void()> step) {
    Queue().push_back([step = std::move(step)] {
      step();
      return true;
    });
    if (Queue().size() == 1) {
      PostMessageW(window_, WM_USER, 0, 0);
    }
  }
  // The next steps wait until `ready` holds, checked each time the loop comes round (a few hundred times at most).
  void WaitFor(std::function<bool()> ready) {
    Post([] {});
    Queue().back() = [ready = std::move(ready), rounds = 0]() mutable { return ready() || ++rounds > kMostRounds; };
  }
  // A plain window of the same class, for a test that needs one.
  static HWND MakeWindow() {
    return CreateWindowExW(0, kClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }

 private:
  static constexpr char16_t kClass[] = u"RemoteAssistanceTestSteps";
  static constexpr int kMostRounds = 500;

  static std::vector<std::function<bool()>>& Queue() {
    static std::vector<std::function<bool()>> queue;
    return queue;
  }
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_USER || Queue().empty()) {
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (Queue().front()()) {
      Queue().erase(Queue().begin());
    }
    if (!Queue().empty()) {
      PostMessageW(window, WM_USER, 0, 0);
    }
    return 0;
  }

  HWND window_ = nullptr;
};

class RemoteAssistanceTest : public ::testing::Test {
 protected:
  RemoteAssistanceTest() {
    modules::SetProgramPath(u"C:\\Program Files\\ZEMRO Software\\Zemro\\zemroui.exe");
    EXPECT_TRUE(htmlui::testing::LoadPackedModules(ZM_COMMON_MODULE, ZM_LANGUAGE_MODULE));
    app_.core = &engine_.Core();
  }
  ~RemoteAssistanceTest() override {
    Close();
    if (library_ != nullptr) {
      FreeLibrary(library_);
    }
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    win32::testing::DiscardPending();
    win32::ClearRecorders();
  }

  // The stand-in in the program folder under the library's name, with the journal cleared and the answers reset.
  void InstallLibrary() {
    std::filesystem::copy_file(ZM_ZRA_MODULE, prefix_.ProgramFolder() / "kdwZra.dll");
    library_ = LoadLibraryW(kLibraryPath);
    ASSERT_NE(library_, nullptr);
    Control<ZraClearJournal>(zra::kClearJournalExport)();
    for (const char* name : {zra::kRequestRemoteAssistanceExport, zra::kProvideRemoteAssistanceExport}) {
      Control<ZraSetResult>(zra::kSetResultExport)(name, 0);
    }
  }
  template <typename Function>
  Function Control(const char* name) const {
    return reinterpret_cast<Function>(GetProcAddress(library_, name));
  }
  std::string LibraryJournal() const {
    const auto journal = Control<ZraJournal>(zra::kJournalExport);
    std::string text(journal(nullptr, 0), '\0');
    journal(text.data(), static_cast<uint32_t>(text.size()));
    text.pop_back();
    return text;
  }
  int JournalCount(const std::string& call) const {
    const std::string journal = LibraryJournal();
    int count = 0;
    for (size_t at = journal.find(call); at != std::string::npos; at = journal.find(call, at + 1)) {
      ++count;
    }
    return count;
  }

  // The behaviour as the application makes it at start-up.
  void Start() {
    auto behaviour = std::make_unique<ZmBehav_RemoteAssistance>(app_, host_);
    assistance_ = behaviour.get();
    app_.LinkGlobalBehavior(std::move(behaviour));
  }
  void Open() {
    page_ = std::make_unique<ZmHtm_Dialog>();
    ASSERT_TRUE(page_->CreatePage(u"IDR_HTM_PAGE_REMOTE_ASSISTANCE", 0));
    app_.window = page_.get();
    page_->ShowWindow(SW_SHOW);
    win32::testing::DispatchPending();
  }
  void Close() {
    app_.window = nullptr;
    page_.reset();
    win32::testing::DispatchPending();
  }

  htmlayout::dom::element Find(const char16_t* id) const { return page_->GetElementW(id); }
  void Click(const char16_t* id) {
    hlengine::testing::Click(Find(id));
    win32::testing::DispatchPending();
  }
  bool Disabled(const char16_t* id) const { return Find(id).get_attribute("disabled") != nullptr; }
  void SetTicket(const std::u16string& first, const std::u16string& second) {
    Find(u"zra_ticket_1").set_value(json::value(first));
    Find(u"zra_ticket_2").set_value(json::value(second));
    assistance_->UpdateButtons();
  }
  std::u16string Value(const char16_t* id) const { return Find(id).get_value().get_string(); }
  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> texts;
    for (const RecordingRemoteAssistanceHost::Box& box : host_.boxes) {
      texts.push_back(box.text);
    }
    return texts;
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  PageApp app_;
  RecordingRemoteAssistanceHost host_;
  HMODULE library_ = nullptr;
  ZmBehav_RemoteAssistance* assistance_ = nullptr;
  std::unique_ptr<ZmHtm_Dialog> page_;
};

}  // namespace remoteassistancetest
