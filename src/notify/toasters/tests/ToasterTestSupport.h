#pragma once

// Toasters shown by a real toaster manager inside an application that records what it is asked, on the
// manual clock: a test shows requests, lets time pass and watches the windows slide, stack and go.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "notify/core/ToasterGeometry.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/toasters/VisitorDigestHost.h"
#include "notify/toasters/ZmHtm_Popup.h"
#include "notify/toasters/ZmHtm_PopupWithChildFrame.h"
#include "win32/Display.h"
#include "win32/testing/MessagePump.h"

namespace toasters::testing {

// The application as the toasters see it: the recording application that digests the visitor ids.
class ToasterApp : public apptest::ContextApp, public VisitorDigestHost {
 public:
  // Records the text and answers "0x" and its length, so a test sees what was digested.
  std::u16string MakeMachineDigestText(const std::u16string& text) override {
    digested.push_back(text);
    return text.empty() ? std::u16string() : u"0x" + crt::Utf8ToUtf16(std::to_string(text.size()));
  }

  std::vector<std::u16string> digested;
};

// Records what a requester hears.
class RecordingHandler : public ZmPopupEventHandler {
 public:
  void OnResult(const ZmPopupResult& result, int) override { results.push_back(std::get<CString>(result).Str()); }
  void OnClosed(int reason) override { closed.push_back(reason); }
  std::vector<std::u16string> results;
  std::vector<int> closed;
};

// Makes toasters of the class that show the page the test wrote instead of a template.
template <typename Popup>
class MarkupFactory : public ZmToasterFactory {
 public:
  std::unique_ptr<ZmToaster> Create() override {
    auto popup = std::make_unique<Popup>();
    popup->SetHtmlText(markup);
    return popup;
  }
  std::string markup;
};

// A page of the given size with the elements the toasters look for.
std::string SizedPage(int width, int height, const std::string& inside = "");

class ToasterTest : public ::testing::Test {
 protected:
  ToasterTest();
  ~ToasterTest() override;

  // Lets the time pass in small steps, serving the timers that fall due.
  void Run(unsigned milliseconds);
  // Lets time pass until the toaster has slid in; false when it never does.
  bool RunUntilShown(const ZmHtm_Popup& toaster);
  ZmPopupMessageParams Request(int32_t type, int32_t lifeSeconds = 5);
  // The toaster made for the request, or null.
  ZmHtm_Popup* ShowRequest(const ZmPopupMessageParams& request);
  ZmHtm_Popup* Toaster(size_t index) const;
  static RECT RectOf(const ZmToaster* toaster) { return toaster->WindowRect(); }
  static std::u16string Attribute(const htmlayout::dom::element& element, const char* name);

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  win32::ScopedDisplay display_{win32::Display{}};
  std::shared_ptr<MarkupFactory<ZmHtm_Popup>> factory_ = std::make_shared<MarkupFactory<ZmHtm_Popup>>();
  ZmPopupManager manager_{factory_};
  std::unique_ptr<ToasterApp> app_;
  RecordingHandler handler_;
};

}  // namespace toasters::testing
