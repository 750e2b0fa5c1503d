/*
 * Checks how remote-content requests reach the tray, what the callers get back, and which popups
 * and tasks the host is handed. The fixture stands in for the tray's window: its onSend callback
 * runs inside a handler's send, copies page requests into requests_ and answers count-down dialogs
 * on the spot. Posted messages are never run here; they stay in tray_.posted for the test to take
 * over. The recordings add up over a test, so the table-driven tests clear them before each case.
 */
#include "notify/alerts/RemoteContentHandlers.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingAlertTray.h"
#include "RecordingRemoteContentAlertHost.h"
#include "crt/ErrorCodes.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "registry/Registry.h"

namespace {

using alerttest::RecordingAlertTray;
using alerttest::RecordingRemoteContentAlertHost;

// Owns copies of the texts, so a test can read them after the handler has returned and its record
// is gone. The callback fills it by position, so the order of the fields matters.
struct SeenRequest {
  std::u16string page;
  int32_t visible;
  int32_t element;
  std::u16string suffix;
  int32_t deferrable;
};

class RemoteContentHandlersTest : public ::testing::Test {
 protected:
  RemoteContentHandlersTest() {
    // The two messages carry their record differently: a page request comes in lParam, a
    // count-down request in wParam.
    tray_.onSend = [this](UINT message, WPARAM wParam, LPARAM record) -> LRESULT {
      if (message == WM_ZM_SHOW_POPUP) {
        auto* request = reinterpret_cast<ZmRemoteContentDialogParams*>(record);
        requests_.push_back(
            {request->url.Str(), request->visible, request->elementId, request->urlSuffix.Str(), request->deferrable});
        // The handler reads this field back after the send: 1 here becomes its own answer 1, and 0
        // becomes 0.
        request->noResult = markFailed_ ? 1 : 0;
      }
      if (message == WM_ZM_RUN_COUNT_DOWN_DIALOG) {
        auto* request = reinterpret_cast<CountDownDialogRequest*>(wParam);
        countDownHtml_ = request->html;
        // The number and the text are the two halves of the caller's answer, which the handler
        // joins as "7;name=value".
        request->result = 7;
        if (request->resultText != nullptr) {
          *request->resultText = u"name=value";
        }
      }
      return 0;
    };
  }
  static std::filesystem::path ProgramFolder(const machine::TemporaryPrefix& prefix) {
    return prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  std::u16string Text(size_t index) const { return std::u16string(tray_.toasters.at(index)->text.Str()); }

  // The order of these members matters: the engine is built from the prefix's folder and the tray
  // from the engine's core, and they are destroyed in reverse.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder(prefix_)};
  RecordingAlertTray tray_{&engine_.Core()};
  RecordingRemoteContentAlertHost host_;
  std::vector<SeenRequest> requests_;
  bool markFailed_ = false;
  std::u16string countDownHtml_;
};

TEST_F(RemoteContentHandlersTest, APageRequestAnswersWhetherItFailed) {
  tray_.trayReady = false;
  // A tray that is not ready gives 21 before anything is sent.
  EXPECT_EQ(OnShowPageRequest(tray_, u"IDR_X", 1, 9, u"&a=1"), 21);
  EXPECT_TRUE(requests_.empty());
  tray_.trayReady = true;
  // The 5 must arrive as 1 and the null suffix as an empty text.
  EXPECT_EQ(OnShowPageRequest(tray_, u"IDR_X", 5, 9, nullptr), 0);
  markFailed_ = true;
  EXPECT_EQ(OnShowPageRequest(tray_, u"IDR_X", 0, 9, u"&a=1"), 1);
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[0].page, u"IDR_X");
  EXPECT_EQ(requests_[0].visible, 1) << "any non-zero flag shows";
  EXPECT_EQ(requests_[0].suffix, u"");
  EXPECT_EQ(requests_[0].deferrable, 0);
  EXPECT_EQ(requests_[1].visible, 0);
  EXPECT_EQ(requests_[1].suffix, u"&a=1");
}

TEST_F(RemoteContentHandlersTest, DeferrableRemoteContentMayWait) {
  // Unlike a plain page request, this one sets deferrable and leaves visible at 0; the element
  // goes through unchanged.
  EXPECT_EQ(OnShowRemoteContent(tray_, 33), 0);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].page, u"IDR_HTM_DIALOG_NAG_SCREEN");
  EXPECT_EQ(requests_[0].element, 33);
  EXPECT_EQ(requests_[0].deferrable, 1);
  EXPECT_EQ(requests_[0].visible, 0);
}

TEST_F(RemoteContentHandlersTest, AnUnsecuredNetworkNamesTheEncodedNetworkAndThePartnersInstallation) {
  struct Case {
    const char16_t* network;
    bool installed;
    const char16_t* suffix;
  };
  // The network's name is percent-encoded so that its own "&" and "=" cannot start another
  // parameter: "Cafe Wifi&x=1" becomes "Cafe%20Wifi%26x%3D1". The flag turns into p_txn=1 or
  // p_txn=0. Without a name there is no suffix at all, even when the partner is installed.
  const Case cases[] = {{u"Cafe Wifi&x=1", true, u"&p_ssd=Cafe%20Wifi%26x%3D1&p_txn=1"},
                        {u"home", false, u"&p_ssd=home&p_txn=0"},
                        {nullptr, true, u""}};
  for (const Case& c : cases) {
    requests_.clear();
    EXPECT_EQ(OnUnsecuredWifi(tray_, c.network, c.installed), 0);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].page, u"IDR_HTM_DIALOG_NAG_SCREEN");
    EXPECT_EQ(requests_[0].element, 44);
    EXPECT_EQ(requests_[0].suffix, c.suffix);
  }
}

TEST_F(RemoteContentHandlersTest, ThePartnersInstallationIsItsUninstallKey) {
  EXPECT_FALSE(IsPartnerVpnInstalled());
  HKEY key = nullptr;
  // The key alone is enough: it is created without values, and the check turns from false to true.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                            u"{C585AF25-21E0-48C3-A8E1-3DF140FF5A08}_is1",
                            0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(IsPartnerVpnInstalled());
}

TEST_F(RemoteContentHandlersTest, WithoutHtmlAnElementIsNeeded) {
  char16_t answer[8] = u"old";
  DWORD size = 8;
  // With neither html nor an element there is nothing to show: the answer is 160, the old text is
  // emptied and the size set to 0.
  EXPECT_EQ(OnShowDialogRequest(tray_, host_, 1, u"", answer, &size, 0, 0, 0, 0, nullptr), 160u);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(answer[0], u'\0');
  // An element without html becomes a task for the host instead of a tray message. The answer
  // buffer and its size may both be null, and a null suffix is stored as an empty text.
  EXPECT_EQ(OnShowDialogRequest(tray_, host_, 1, nullptr, nullptr, nullptr, 0, 0, 0, 12, u"&s=1"), 0u);
  EXPECT_EQ(OnShowDialogRequest(tray_, host_, 1, nullptr, nullptr, nullptr, 0, 0, 0, 13, nullptr), 0u);
  ASSERT_EQ(host_.remoteToasterTasks.size(), 2u);
  EXPECT_EQ(host_.remoteToasterTasks[0], std::make_pair(12, std::u16string(u"&s=1")));
  EXPECT_EQ(host_.remoteToasterTasks[1], std::make_pair(13, std::u16string()));
  EXPECT_TRUE(tray_.posted.empty());
}

TEST_F(RemoteContentHandlersTest, AModalCountDownWaitsForTheUserInterfaceAndFillsTheBufferWithinItsSize) {
  struct Case {
    DWORD size;
    const char16_t* answer;
  };
  // The size counts the terminating null. The whole answer has 12 characters, so 64 holds it, 8
  // keeps the first 7, "7;name=", and 1 leaves room for the terminator alone. On return the size
  // is the length without the terminator.
  for (const Case& c : {Case{8, u"7;name="}, Case{64, u"7;name=value"}, Case{1, u""}}) {
    char16_t answer[80];
    // The filler makes a write past the given size visible; 80 characters keep answer[64] inside
    // the array for the largest case.
    std::fill(std::begin(answer), std::end(answer), u'#');
    DWORD size = c.size;
    // Flags 0x1 take the modal way, where the answer is ready on return; the 0x4 of the next test
    // takes the posted way.
    EXPECT_EQ(OnShowDialogRequest(tray_, host_, 3, u"<p>go</p>", answer, &size, 0x1, 6, 10, 0, nullptr), 0u);
    EXPECT_EQ(std::u16string(answer), c.answer);
    EXPECT_EQ(size, std::u16string(c.answer).size());
    EXPECT_EQ(answer[c.size], u'#') << "nothing is written past the buffer";
  }
  EXPECT_EQ(countDownHtml_, u"<p>go</p>");
  EXPECT_TRUE(tray_.posted.empty()) << "the modal dialog is sent and waited for, not posted";
}

TEST_F(RemoteContentHandlersTest, AModelessCountDownIsPostedAndBelongsToTheTray) {
  EXPECT_EQ(OnShowDialogRequest(tray_, host_, 3, u"<p>go</p>", nullptr, nullptr, 0x4, 6, 10, 0, nullptr), 0u);
  ASSERT_EQ(tray_.posted.size(), 1u);
  EXPECT_EQ(tray_.posted[0].message, WM_ZM_RUN_COUNT_DOWN_DIALOG);
  // A posted record outlives the call, so its receiver owns it and the html copy, as freeHtml and
  // freeRecord tell. The test is the receiver here and takes both; the html is an array and needs
  // the array form of delete.
  std::unique_ptr<CountDownDialogRequest> record(reinterpret_cast<CountDownDialogRequest*>(tray_.posted[0].wParam));
  std::unique_ptr<char16_t[]> html(record->html);
  EXPECT_EQ(std::u16string(record->html), u"<p>go</p>");
  EXPECT_EQ(record->dialogId, 3);
  EXPECT_EQ(record->countDownButton, 6);
  EXPECT_EQ(record->countDownSeconds, 10);
  EXPECT_EQ(record->freeHtml, 1);
  EXPECT_EQ(record->freeRecord, 1);
}

TEST_F(RemoteContentHandlersTest, AFailedPostAnswersAnError) {
  tray_.postSucceeds = false;
  EXPECT_NE(OnShowDialogRequest(tray_, host_, 3, u"<p>go</p>", nullptr, nullptr, 0, 6, 10, 0, nullptr), 0u);
}

TEST_F(RemoteContentHandlersTest, TheSuffixJoinsWithOneAmpersand) {
  struct Case {
    const char16_t* suffix;
    const char16_t* address;
  };
  // An ampersand is added only when the suffix lacks one, and an empty suffix leaves the address
  // as it was.
  for (const Case& c : {Case{u"", u"a?b=1"}, Case{u"&c=2", u"a?b=1&c=2"}, Case{u"c=2", u"a?b=1&c=2"}}) {
    EXPECT_EQ(AppendUrlSuffix(u"a?b=1", c.suffix), c.address);
  }
}

TEST_F(RemoteContentHandlersTest, TheRemoteToasterTaskShowsTheElementsAddress) {
  // The host builds the address for element 80 and the suffix is joined to it, which gives
  // "?e=80&x=1".
  ShowRemoteToasterTask(tray_, host_, 80, u"x=1");
  ASSERT_EQ(host_.shownPopups.size(), 1u);
  const auto& request = dynamic_cast<const ZmPopupMessageParams&>(*host_.shownPopups[0]);
  EXPECT_EQ(std::u16string(request.contentRef.Str()), u"https://ipm.example/?e=80&x=1");
  EXPECT_EQ(std::u16string(request.templateId.Str()), u"IDR_HTM_TASKBAR_POPUP_REMOTE");
  EXPECT_NE(request.factory, nullptr);
  EXPECT_EQ(request.deferrable, 0);
  EXPECT_GT(request.lifeTimeSeconds, 0);
  host_.urlError = 1610;
  ShowRemoteToasterTask(tray_, host_, 80, u"");
  // The count is still the 1 of the first call.
  EXPECT_EQ(host_.shownPopups.size(), 1u) << "an address that cannot be built shows nothing";
}

TEST_F(RemoteContentHandlersTest, TheAddressIsCopiedOrItsErrorAnswered) {
  // No length is passed to the call, so the buffer takes its size from the shared constant.
  char16_t address[kLongestRemoteContentUrl];
  EXPECT_EQ(GetRemoteContentUrl(host_, address, 12), 0u);
  EXPECT_EQ(std::u16string(address), u"https://ipm.example/?e=12");
  host_.urlError = 1610;
  EXPECT_EQ(GetRemoteContentUrl(host_, address, 12), 1610u);
}

TEST_F(RemoteContentHandlersTest, CleanUpResults) {
  // A zero element, a zero dialogElement or a null toaster means that the case expects none of
  // that kind.
  struct Case {
    int32_t kind;
    WPARAM element;
    LPARAM remoteKind;
    int32_t dialogElement;
    const char16_t* toaster;
  };
  tray_.pool[u"popup_skipfast_burncd_ok"] = u"cd %s";
  tray_.pool[u"popup_skipfast_burnusb_ok"] = u"usb";
  // Kinds 0, 1, 6, 7 and 8 send a remote toaster message, for example element 140 with 16 for kind
  // 0. Kind 2 asks for a dialog with element 146, kinds 4 and 5 show a local toaster, kind 3 opens
  // the Skipfast page and kind 9 does nothing. The "%s" of "cd %s" stays as it is, since that text
  // is not used as a format.
  const Case cases[] = {{0, 140, 16, 0, nullptr}, {1, 145, 17, 0, nullptr}, {2, 0, 0, 146, nullptr},
                        {4, 0, 0, 0, u"cd %s"},   {5, 0, 0, 0, u"usb"},     {6, 185, 16, 0, nullptr},
                        {7, 191, 16, 0, nullptr}, {8, 192, 16, 0, nullptr}, {9, 0, 0, 0, nullptr},
                        {3, 0, 0, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    tray_.sent.clear();
    tray_.toasters.clear();
    host_.skipfastPageOpenings = 0;
    requests_.clear();
    EXPECT_EQ(OnSkipfastResult(tray_, host_, c.kind, 0), 0);
    if (c.element != 0) {
      ASSERT_EQ(tray_.sent.size(), 1u);
      EXPECT_EQ(tray_.sent[0].message, WM_ZM_SHOW_REMOTE_TOASTER);
      EXPECT_EQ(tray_.sent[0].wParam, c.element);
      EXPECT_EQ(tray_.sent[0].lParam, c.remoteKind);
    }
    EXPECT_EQ(requests_.size(), c.dialogElement != 0 ? 1u : 0u);
    EXPECT_EQ(host_.skipfastPageOpenings, c.kind == 3 ? 1 : 0);
    if (c.dialogElement != 0) {
      EXPECT_EQ(requests_[0].element, c.dialogElement);
      EXPECT_EQ(requests_[0].deferrable, 0);
    }
    ASSERT_EQ(tray_.toasters.size(), c.toaster != nullptr ? 1u : 0u);
    if (c.toaster != nullptr) {
      EXPECT_EQ(Text(0), c.toaster);
      EXPECT_EQ(tray_.toasters[0]->messageType, 0);
    }
  }
  tray_.trayReady = false;
  EXPECT_EQ(OnSkipfastResult(tray_, host_, 0, 0), 21);
}

TEST_F(RemoteContentHandlersTest, ACleanUpErrorShowsItsText) {
  tray_.pool[u"popup_skipfast_error"] = u"<p>%s</p>";
  // The last argument is the error. With 5 there, kind 0 no longer sends its remote toaster but
  // shows a local one of message type 3.
  EXPECT_EQ(OnSkipfastResult(tray_, host_, 0, 5), 0);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  EXPECT_NE(Text(0), u"<p>%s</p>") << "the error text is filled in";
  EXPECT_EQ(tray_.toasters[0]->messageType, 3);
  EXPECT_TRUE(tray_.sent.empty()) << "an error shows no remote toaster";
}

}  // namespace
