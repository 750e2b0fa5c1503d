#pragma once

// The bridge's functions called as a page calls them, on a web-content window without a running browser, with a
// host that records what the application is asked and reaches the simulated engine in a fresh prefix, on the
// manual clock. The window's parent is a page window that keeps a copy of every ready message.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/OfflineContext.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/bridge/JsBridgeHost.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/Clock.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "webview/CefValues.h"

namespace bridgetest {

struct TrayCommand {
  std::u16string command;
  HWND owner = nullptr;
  bool operator==(const TrayCommand&) const = default;
};

struct TrackedEvent {
  int32_t kind = 0;
  std::u16string category;
  std::u16string action;
  std::u16string label;
  bool operator==(const TrackedEvent&) const = default;
};

struct ExtensionRun {
  std::u16string method;
  std::u16string argument;
  bool operator==(const ExtensionRun&) const = default;
};

class RecordingBridgeHost final : public JsBridgeHost, public UsageTracker {
 public:
  ZmAppContext& Context() override { return context_; }
  bool IsComponentInstalled(const std::u16string& component) override;
  bool IsAnyComponentInstalled(const std::u16string& components) override;
  bool EvaluateUiCondition(const std::u16string& keyword) override;
  bool ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason) override;
  bool GetPupDetectionState() override { return pupDetection; }
  void SetPupDetectionState(bool on) override { pupDetectionWrites.push_back(on); }
  DWORD GetStatisticsCounter(const std::u16string& name, DWORD period) override;
  int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) override;
  std::u16string FormatCounterMessage(const std::u16string& format, DWORD value) override;
  void PostTrayCommand(const std::u16string& command, HWND owner) override { trayCommands.push_back({command, owner}); }
  DWORD RunUiExtensionCommandAsync(const std::u16string& method, const std::u16string& argument) override;
  int ShowMessageBox(const std::u16string& text) override;
  // The host is its own tracker, keeping each event.
  UsageTracker& Tracker() override { return *this; }
  int TrackEvent(int32_t kind, LPCWSTR category, LPCWSTR action, LPCWSTR label) override {
    trackedEvents.push_back({kind, category, action, label});
    return 0;
  }
  WORD GetUILanguage() override { return uiLanguage; }

  IZemroCore* core = nullptr;
  std::set<std::u16string> installedComponents;
  std::set<std::u16string> trueConditions;
  std::vector<std::u16string> offerQuestions;
  bool pupDetection = true;
  std::vector<bool> pupDetectionWrites;
  // By name, then period; a counter not listed reads 0.
  std::map<std::pair<std::u16string, DWORD>, DWORD> counters;
  std::vector<std::pair<std::u16string, DWORD>> counterReads;
  std::map<std::u16string, int32_t> uiValues;
  std::vector<std::u16string> uiValueReads;
  std::vector<TrayCommand> trayCommands;
  std::vector<ExtensionRun> extensionRuns;
  // What the extension's worker answers: nothing started, or started and answered at once through the setting
  // and the event named in the request.
  DWORD extensionStart = 0;
  bool extensionAnswers = false;
  int32_t extensionAnswer = 0;
  std::vector<std::u16string> messageBoxes;
  int messageBoxAnswer = 1;
  std::vector<TrackedEvent> trackedEvents;
  WORD uiLanguage = 1031;

 private:
  // The engine as the test set it.
  class EngineContext final : public apptest::OfflineContext {
   public:
    explicit EngineContext(const RecordingBridgeHost& host) : host_(host) {}
    IZemroCore* Core() const override { return host_.core; }

   private:
    const RecordingBridgeHost& host_;
  };

  EngineContext context_{*this};
};

// Lists as a page's argument arrays arrive: texts, or mixed items set by hand.
CefRefPtr<CefListValue> Texts(std::initializer_list<const char16_t*> texts);

class BridgeTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kPageUrl = u"https://www.zemro.com/page.html";

  BridgeTest();
  ~BridgeTest() override;

  std::filesystem::path ProgramFolder() const {
    return prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  // A child of the page window, or a top-level window without a parent.
  ZmChromiumWnd& OpenWindow(const std::u16string& url = kPageUrl, bool withParent = true);
  // The function's results as an asynchronous call gets them; `arguments` null for a call without an argument
  // array. Fails the test when the name is not in the table.
  CefRefPtr<CefListValue> Call(const std::u16string& name, const CefRefPtr<CefListValue>& arguments);
  CefRefPtr<CefListValue> Call(const std::u16string& name, std::initializer_list<const char16_t*> texts) {
    return Call(name, Texts(texts));
  }
  // A one-way call: there is no result list.
  void Send(const std::u16string& name, const CefRefPtr<CefListValue>& arguments);
  void SetEngineState(const char* key, int32_t value) const;
  std::string Journal() const { return engine_.Journal(); }
  HWND Page() const { return page_; }

  // The ready messages the page window received: a copy of the record and the message's lParam.
  static inline std::vector<std::pair<CefWindowParams, LPARAM>> readyMessages;

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  RecordingBridgeHost host_;

 private:
  static LRESULT PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND page_ = nullptr;
  ZmChromiumWnd* window_ = nullptr;
  std::vector<HWND> topLevelWindows_;
};

}  // namespace bridgetest
