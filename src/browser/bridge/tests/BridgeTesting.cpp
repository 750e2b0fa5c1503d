/*
 * Runs bridge functions against a recording host, a simulated engine and a real page window. The
 * fixture installs its host as the current one, and Call or Send then executes a function by name
 * on the window opened last, opening a default one when there is none. The host logs most requests
 * and answers from values the test has set, so a test sets these first, calls, and then compares
 * the logs. Ready messages reach the page window's procedure, which stores them in a static list.
 */
#include "BridgeTesting.h"

#include <memory>

#include "browser/bridge/JsBridgeFunctions.h"
#include "suite/settings/Settings.h"
#include "win32/Event.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"

namespace bridgetest {
namespace {

constexpr const char16_t* kPageClass = u"BridgeTestPage";
constexpr UINT kWindowId = 10000;

// The request's event name and answer's property URL, its second and third pieces.
std::vector<std::u16string> RequestPieces(const std::u16string& request) {
  // Starting with one piece means that n tabs give n + 1 pieces: "a\t\tb" gives "a", an empty
  // piece and "b", and an empty request gives one empty piece.
  std::vector<std::u16string> pieces(1);
  for (const char16_t unit : request) {
    if (unit == u'\t') {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(unit);
    }
  }
  return pieces;
}

}  // namespace

bool RecordingBridgeHost::IsComponentInstalled(const std::u16string& component) {
  return installedComponents.count(component) != 0;
}

bool RecordingBridgeHost::IsAnyComponentInstalled(const std::u16string& components) {
  size_t start = 0;
  while (start <= components.size()) {
    // The minimum turns "no separator found" into the end of the text. For "a;b" the pieces start
    // at 0 and 2; the next start, 4, is past the size of 3 and ends the loop.
    const size_t end = std::min(components.find(u';', start), components.size());
    if (IsComponentInstalled(components.substr(start, end - start))) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool RecordingBridgeHost::EvaluateUiCondition(const std::u16string& keyword) {
  return trueConditions.count(keyword) != 0;
}

bool RecordingBridgeHost::ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason) {
  offerQuestions.push_back(name);
  // The reason is set for every name, also when the answer is false.
  reason = 7;
  return name == u"chrome-reactivate";
}

DWORD RecordingBridgeHost::GetStatisticsCounter(const std::u16string& name, DWORD period) {
  counterReads.emplace_back(name, period);
  // Looks up with find, since operator[] would add an entry for each counter a test did not set.
  // The read is logged above, so misses are recorded too.
  const auto found = counters.find({name, period});
  return found != counters.end() ? found->second : 0;
}

int RecordingBridgeHost::LoadUiValue(LPCWSTR name, void* buffer, DWORD size) {
  uiValueReads.emplace_back(name);
  const auto found = uiValues.find(name);
  // An unset value or a buffer under four bytes returns 0 and leaves the buffer untouched; success
  // returns the four bytes written.
  if (found == uiValues.end() || size < sizeof(int32_t)) {
    return 0;
  }
  *static_cast<int32_t*>(buffer) = found->second;
  return sizeof(int32_t);
}

// The application fills the sentence with its checked formatter; here the one "%d" is enough.
std::u16string RecordingBridgeHost::FormatCounterMessage(const std::u16string& format, DWORD value) {
  std::u16string filled = format;
  const std::string digits = std::to_string(value);
  // The format must contain "%d": "You blocked %d" with 5 becomes "You blocked 5".
  filled.replace(filled.find(u"%d"), 2, std::u16string(digits.begin(), digits.end()));
  return filled;
}

DWORD RecordingBridgeHost::RunUiExtensionCommandAsync(const std::u16string& method, const std::u16string& argument) {
  extensionRuns.push_back({method, argument});
  // A non-zero extensionStart is returned as it is; with 0 and extensionAnswers false the run
  // counts as started, but no answer is given.
  if (extensionStart != 0 || !extensionAnswers) {
    return extensionStart;
  }
  const std::vector<std::u16string> pieces = RequestPieces(argument);
  // The answer is stored before the event is set, so whoever the event wakes finds the setting
  // already written.
  EXPECT_EQ(kdw::settings::SetProperty(pieces.at(2).c_str(), extensionAnswer), 0u);
  const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, pieces.at(1).c_str());
  EXPECT_NE(event, nullptr) << "the event exists while the call waits";
  SetEvent(event);
  CloseHandle(event);
  return 0;
}

int RecordingBridgeHost::ShowMessageBox(const std::u16string& text) {
  messageBoxes.push_back(text);
  return messageBoxAnswer;
}

CefRefPtr<CefListValue> Texts(std::initializer_list<const char16_t*> texts) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  size_t index = 0;
  for (const char16_t* text : texts) {
    list->SetString(index++, CefString(text));
  }
  return list;
}

BridgeTest::BridgeTest() {
  host_.core = &engine_.Core();
  SetJsBridgeHost(&host_);
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &PageProc;
  windowClass.lpszClassName = kPageClass;
  RegisterClassExW(&windowClass);
  page_ = CreateWindowExW(0, kPageClass, u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                          nullptr);
  // The list is static because PageProc has no fixture to write to, so messages from an earlier
  // test must be cleared here.
  readyMessages.clear();
}

BridgeTest::~BridgeTest() {
  // Only windows opened without a parent are listed; the others are children of the page window
  // and are destroyed together with it.
  for (const HWND window : topLevelWindows_) {
    DestroyWindow(window);
  }
  DestroyWindow(page_);
  win32::testing::DiscardPending();
  // The host is a member of this fixture, so the global pointer must be reset before the members
  // are destroyed.
  SetJsBridgeHost(nullptr);
}

ZmChromiumWnd& BridgeTest::OpenWindow(const std::u16string& url, bool withParent) {
  CefWindowParams params;
  params.url = url;
  params.id = u"web";
  params.parent = withParent ? page_ : nullptr;
  auto window = std::make_unique<ZmChromiumWnd>(params);
  if (withParent) {
    EXPECT_TRUE(window->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, CWnd::FromHandle(page_),
                               kWindowId));
  } else {
    EXPECT_TRUE(window->CreateEx(0, nullptr, u"Web", WS_POPUP, RECT{0, 0, 300, 200}, nullptr, 0));
    topLevelWindows_.push_back(window->GetSafeHwnd());
  }
  // Later calls use this newest window; earlier ones stay open until the destructor closes them by
  // handle.
  window_ = window.release();
  return *window_;
}

CefRefPtr<CefListValue> BridgeTest::Call(const std::u16string& name, const CefRefPtr<CefListValue>& arguments) {
  if (window_ == nullptr) {
    OpenWindow();
  }
  CefRefPtr<CefListValue> results = CefListValue::Create();
  EXPECT_TRUE(window_->ExecuteFunction(name, arguments, results)) << "a function of the table";
  return results;
}

void BridgeTest::Send(const std::u16string& name, const CefRefPtr<CefListValue>& arguments) {
  if (window_ == nullptr) {
    OpenWindow();
  }
  // The null result list takes functions through the paths where they have nowhere to write an
  // answer.
  EXPECT_TRUE(window_->ExecuteFunction(name, arguments, nullptr)) << "a function of the table";
}

void BridgeTest::SetEngineState(const char* key, int32_t value) const {
  const std::string url = std::string("zemrocfg://enginesim/State/") + key;
  // ASSERT_EQ leaves only this function on failure; the calling test carries on, marked as failed.
  ASSERT_EQ(engine_.Core().SetPropertyInt(std::u16string(url.begin(), url.end()).c_str(), value), 0u) << key;
}

LRESULT BridgeTest::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ZM_BROWSER_READY) {
    // The record is copied while the message is being handled, because JsInitWindow sends a
    // pointer to a local variable that is gone once it returns.
    readyMessages.emplace_back(*reinterpret_cast<const CefWindowParams*>(wParam), lParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace bridgetest
