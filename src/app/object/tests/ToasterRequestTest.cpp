/*
 * Checks how a toaster's body is built from the host's element pool and how a recipe becomes the
 * popup request sent to the tray window. The fixture creates a window whose procedure copies each
 * popup request into a list shared by the process, while a stub host supplies the pool and notes
 * the tracked labels. The host starts without a window, so a test that wants requests delivered
 * must hand it the fixture's one first. The list is emptied for each test, so the counts read
 * there belong to the running test.
 */
#include "app/object/ToasterRequest.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/NotificationHost.h"
#include "notify/ZmPopupMessageParams.h"
#include "notify/alerts/AlertHost.h"
#include "win32/Win32.h"

namespace {

// What the tray window was sent, copied while the request lived.
struct SentToaster {
  std::u16string body;
  std::u16string title;
  int32_t type = 0;
  int32_t flags = 0;
  std::u16string initParam;
  int32_t life = 0;
  std::u16string templateId;
  int32_t owner = 0;
};

std::vector<SentToaster>& Sent() {
  static std::vector<SentToaster> sent;
  return sent;
}

// The 1 returned for a popup request is the answer SendToasterRequest passes back, which sets a
// delivered request apart from the 0 given without a window.
LRESULT RecordToaster(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ZM_SHOW_POPUP_MESSAGE) {
    const auto* request = reinterpret_cast<const ZmPopupMessageParams*>(lParam);
    Sent().push_back({request->text.GetString(), request->secondText.GetString(), request->messageType, request->flags,
                      request->initParam.GetString(), request->lifeTimeSeconds, request->templateId.GetString(),
                      request->ownerId});
    return 1;
  }
  // Creation messages arrive here too and need their default handling, or CreateWindowExW would
  // fail.
  return DefWindowProcW(window, message, wParam, lParam);
}

class PoolHost final : public NotificationHost {
 public:
  bool HtmlReady() const override { return true; }
  HWND TrayWindow() const override { return tray; }
  bool PoolElementHtml(LPCWSTR id, std::u16string& html) override {
    const auto found = pool.find(id);
    if (found == pool.end()) {
      return false;
    }
    html = found->second;
    return true;
  }
  void TrackPopup(LPCWSTR label) override { tracked.emplace_back(label); }
  std::unique_ptr<AlertHost> MakeAlertHost() override { return nullptr; }

  HWND tray = nullptr;
  std::map<std::u16string, std::u16string> pool;
  std::vector<std::u16string> tracked;
};

class ToasterRequestTest : public ::testing::Test {
 protected:
  ToasterRequestTest() {
    Sent().clear();
    // The registration's result is not checked: the class outlives the test, so later tests in the
    // same process find the name taken and use the class already there.
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &RecordToaster;
    windowClass.lpszClassName = u"ZmToasterRequestTest";
    RegisterClassExW(&windowClass);
    tray_ = CreateWindowExW(0, u"ZmToasterRequestTest", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    host_.pool[u"popup_threat"] = u"<p>%s was blocked (%d)</p>";
  }
  ~ToasterRequestTest() override { DestroyWindow(tray_); }

  HWND tray_ = nullptr;
  PoolHost host_;
};

TEST_F(ToasterRequestTest, TheBodyIsThePoolTextFilledWithEscapedOutsideValues) {
  // The pool text is markup, so the file name is escaped before it is filled in; otherwise its b
  // tags would become part of the toaster's page.
  const std::u16string file = EscapedForMarkup(u"<b>evil</b>.exe");
  const crt::FormatArg values[] = {crt::FormatArg(std::u16string_view(file)), crt::FormatArg(3)};
  EXPECT_EQ(PoolToasterBody(host_, u"popup_threat", values), u"<p>&lt;b&gt;evil&lt;/b&gt;.exe was blocked (3)</p>");
  EXPECT_EQ(PoolToasterBody(host_, u"no_such_element", values), u"");
  EXPECT_EQ(EscapedForMarkup(nullptr), u"");
}

TEST_F(ToasterRequestTest, TheRequestCarriesTheRecipeWithTheTypesLifeTimeAndAnUpperCaseTitleWhereAsked) {
  host_.tray = tray_;
  ToasterRecipe recipe;
  recipe.body = u"<p>body</p>";
  recipe.title = u"Threat blocked";
  recipe.upperCaseTitle = true;
  recipe.messageType = 3;
  recipe.buttonFlags = 0x13;
  recipe.initParam = u"42";
  recipe.templateName = u"IDR_HTM_TASKBAR_POPUP_VIR_FOUND";
  recipe.trackingLabel = u"virus_found";
  EXPECT_EQ(SendToasterRequest(host_, recipe), 1);
  ASSERT_EQ(Sent().size(), 1u);
  const SentToaster& sent = Sent()[0];
  EXPECT_EQ(sent.body, u"<p>body</p>");
  EXPECT_EQ(sent.title, u"THREAT BLOCKED");
  EXPECT_EQ(sent.type, 3);
  EXPECT_EQ(sent.flags, 0x13);
  EXPECT_EQ(sent.initParam, u"42");
  // The recipe names no lifetime, and the request then carries -1.
  EXPECT_EQ(sent.life, -1);
  EXPECT_EQ(sent.templateId, u"IDR_HTM_TASKBAR_POPUP_VIR_FOUND");
  EXPECT_EQ(sent.owner, 0);
  EXPECT_EQ(host_.tracked, std::vector<std::u16string>{u"virus_found"});

  recipe.upperCaseTitle = false;
  // An empty label means no tracking: the second request is still sent, but the tracked list stays
  // at one entry.
  recipe.trackingLabel.clear();
  SendToasterRequest(host_, recipe);
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1].title, u"Threat blocked");
  EXPECT_EQ(host_.tracked.size(), 1u);
}

TEST_F(ToasterRequestTest, WithoutTheTrayWindowNothingIsSentOrTracked) {
  ToasterRecipe recipe;
  recipe.trackingLabel = u"virus_found";
  // The host's window is still null here, so the label is not tracked although the recipe has one.
  EXPECT_EQ(SendToasterRequest(host_, recipe), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(host_.tracked.empty());
}

}  // namespace
