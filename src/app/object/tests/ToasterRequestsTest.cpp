// The toasters pages and remote content ask for, as the tray window receives them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "crt/Utf.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

// Read as 32 bits unsigned this is 4294967286, read as signed it is -10, so the expected text
// shows which reading the command uses.
constexpr LRESULT kTrayAnswer = 0xFFFFFFF6;

// A remote toaster fills only the message and its two parameters; the members after them stay
// empty or zero.
struct TrayRequest {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // A message popup's request as the tray got it.
  std::u16string text;
  std::u16string title;
  int32_t type;
  int32_t flags;
  int32_t lifeTime;
  std::u16string templateId;
  std::u16string initParam;
};

// Static because a window procedure is a plain function and cannot reach the fixture.
std::vector<TrayRequest>& TrayRequests() {
  static std::vector<TrayRequest> requests;
  return requests;
}

// The procedure the tray window had before the fixture replaced it; the replacement passes on to
// it what it does not keep.
WNDPROC& TrayProcedure() {
  static WNDPROC procedure = nullptr;
  return procedure;
}

// Keeps the toaster requests from the popup manager, so nothing shows.
LRESULT KeepToasterRequests(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Both parameters are plain numbers here, the element in wParam and the type in lParam, so they
  // can be stored as they come.
  if (message == WM_ZM_SHOW_REMOTE_TOASTER) {
    TrayRequests().push_back({message, wParam, lParam, u"", u"", 0, 0, 0, u"", u""});
    return kTrayAnswer;
  }
  if (message == WM_ZM_SHOW_MESSAGE_POPUP) {
    const auto* request = reinterpret_cast<const ZmPopupMessageParams*>(lParam);
    // The record belongs to the sender, so its strings are copied and lParam is stored as 0 rather
    // than as a pointer that may soon be stale.
    TrayRequests().push_back({message, wParam, 0, request->text.Str(), request->secondText.Str(), request->messageType,
                              request->flags, request->lifeTimeSeconds, request->templateId.Str(),
                              request->initParam.Str()});
    return 0;
  }
  return CallWindowProcW(TrayProcedure(), window, message, wParam, lParam);
}

// A started application without user interface: its template pool, its language and its tray window.
class ToasterRequestsTest : public apptest::Zm5_AppTest {
 protected:
  ToasterRequestsTest() {
    // The application gets a pointer into the member's buffer, so the string must not be changed
    // or reallocated while the application uses it.
    app_->m_lpCmdLine = commandLine_.data();
    EXPECT_TRUE(app_->InitInstance());
    TrayRequests().clear();
    // Only possible after InitInstance, which makes the tray window whose procedure is exchanged
    // here.
    TrayProcedure() = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(app_->TrayIcon().GetSafeHwnd(), GWLP_WNDPROC,
                                                                  reinterpret_cast<LONG_PTR>(&KeepToasterRequests)));
  }

  ParamMap Run(std::u16string_view text) {
    ZmHtm_Command command(text);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command)) << crt::Utf16ToUtf8(text);
    return command.Results();
  }
  // The pool's template filled with the text as the toaster must show it.
  std::u16string Body(std::u16string_view shown) {
    std::u16string bodyTemplate;
    EXPECT_TRUE(apptest::Services(*app_).CallOptionalHandler2(u"toastercustommessage", bodyTemplate));
    // The two characters of the placeholder are replaced literally and nothing is formatted, so an
    // expected text that itself contains %s comes through unchanged.
    const size_t placeholder = bodyTemplate.find(u"%s");
    EXPECT_NE(placeholder, std::u16string::npos);
    return bodyTemplate.replace(placeholder, 2, shown);
  }

 private:
  std::u16string commandLine_ = u"/NOGUI";
};

TEST_F(ToasterRequestsTest, TheRemoteToasterGoesToTheTrayWhoseAnswerIsTheResult) {
  struct Row {
    std::u16string_view command;
    WPARAM element;
    LPARAM type;
  };
  // The last two rows show the defaults: a missing type becomes 21 and a missing element becomes
  // 0.
  const Row rows[] = {
      {u"app:show_remote_toaster(element=85)", 85, 21},
      {u"app:show_remote_toaster(element=85,type=3)", 85, 3},
      {u"app:show_remote_toaster", 0, 21},
  };
  for (const Row& row : rows) {
    // Emptied for each row, so that index 0 is the request of the row being checked.
    TrayRequests().clear();
    const ParamMap results = Run(row.command);
    ASSERT_EQ(TrayRequests().size(), 1u) << crt::Utf16ToUtf8(row.command);
    EXPECT_EQ(TrayRequests()[0].wParam, row.element);
    EXPECT_EQ(TrayRequests()[0].lParam, row.type);
    EXPECT_EQ(results.Get(u"return"), u"4294967286") << "the tray's answer, 32 bits unsigned";
  }
}

TEST_F(ToasterRequestsTest, TheOfflineToasterShowsItsDecodedMessageAsText) {
  struct Row {
    const char* what;
    std::u16string_view message;
    std::u16string shown;
  };
  // The message is percent-decoded first and Base64-decoded second: TQ%3D%3D becomes TQ==, which
  // is M. A plus sign stays a plus sign and is not read as a space, or the first row would fail.
  // Byte E9 becomes U+00E9 directly, without being taken as UTF-8. Seven characters without
  // padding are refused as a whole, not decoded as far as they go.
  const Row rows[] = {
      {"markup stays text", u"SGVsbG8gPGI+", u"Hello &lt;b&gt;"},
      {"padding written as in an address", u"TQ%3D%3D", u"M"},
      {"a byte is its character", u"Y2Fm6Q%3D%3D", u"caf\u00E9"},
      {"a percent sign is no format", u"JXM%3D", u"%s"},
      {"not Base64", u"SGVsbG8*", u""},
      {"a length not a multiple of four", u"SGVsbG8", u""},
  };
  for (const Row& row : rows) {
    TrayRequests().clear();
    Run(u"app:show_offline_toaster(message=" + std::u16string(row.message) + u")");
    // A message that cannot be decoded still sends its toaster, with the placeholder filled by
    // nothing.
    ASSERT_EQ(TrayRequests().size(), 1u) << row.what;
    const TrayRequest& toaster = TrayRequests()[0];
    EXPECT_EQ(toaster.message, WM_ZM_SHOW_MESSAGE_POPUP);
    EXPECT_EQ(toaster.text, Body(row.shown)) << row.what;
    EXPECT_EQ(toaster.title, htmlui::LanguageString(490));
    EXPECT_EQ(toaster.type, 0);
    EXPECT_EQ(toaster.flags, 0);
    EXPECT_EQ(toaster.lifeTime, -1) << "the duration of its type";
    EXPECT_EQ(toaster.templateId, u"IDR_HTM_TASKBAR_POPUP");
    EXPECT_EQ(toaster.initParam, u"");
  }
}

}  // namespace
