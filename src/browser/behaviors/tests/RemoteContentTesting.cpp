/*
 * Sets up the page, the service and the clock that the remote-content tests share. The dialog
 * records the service addresses its frames ask for and holds them back until a test delivers a
 * page, so a test decides when a download ends. Time moves only through Advance, which also
 * dispatches the messages that fall due.
 */
#include "RemoteContentTesting.h"

#include <utility>

#include "browser/behaviors/ZmBehav_PageMarket.h"
#include "browser/behaviors/ZmBehav_RCResponse.h"
#include "browser/behaviors/ZmBehav_RemoteContent.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/WindowApi.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/settings/Settings.h"
#include "win32/testing/MessagePump.h"

namespace remotecontenttest {

namespace {

constexpr char16_t kPageName[] = u"IDR_HTM_TEST_REMOTE_CONTENT";

}  // namespace

// The source registers itself for as long as it lives; the destructor clears the registration so
// that no pointer to it remains.
FixedIpmSource::FixedIpmSource() { remotecontent::SetIpmRequestSource(this); }

FixedIpmSource::~FixedIpmSource() { remotecontent::SetIpmRequestSource(nullptr); }

ContentDialog::ContentDialog(std::string_view markup) : ZmHtm_Dialog(0) { SetHtmlText(markup); }

LRESULT ContentDialog::OnLoadData(NMHL_LOAD_DATA& request) {
  const std::u16string uri(request.uri);
  // The prefix stops before the rest of the host name, so a test can switch from ipm.test to
  // ipm.other and still have its requests caught.
  if (!uri.starts_with(u"https://ipm.")) {
    return ZmHtm_Dialog::OnLoadData(request);
  }
  requested.push_back(uri);
  pending_.push_back(uri);
  return LOAD_OK;
}

void ContentDialog::Deliver(std::string_view page) {
  // The list is emptied before the first answer, so a request made during delivery waits for the
  // next Deliver and does not disturb this loop.
  for (const std::u16string& uri : std::exchange(pending_, {})) {
    HTMLayoutDataReady(GetHwnd(), uri.c_str(), reinterpret_cast<LPCBYTE>(page.data()), static_cast<DWORD>(page.size()));
  }
}

RemoteContentTest::RemoteContentTest() {
  app_.LinkGlobalBehavior(std::make_unique<ZmBehav_RemoteContent>(app_));
  app_.LinkGlobalBehavior(std::make_unique<ZmBehav_PageMarket>(app_));
  app_.LinkGlobalBehavior(std::make_unique<ZmBehav_RCResponse>(app_));
  // The plain address, which names its element.
  EXPECT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", 0), 0u);
  // Remote content counts as off when this setting cannot be read, so it is switched on for each
  // test.
  SetSetting(settings_keys::kAppearanceRemoteContent, 1);
}

RemoteContentTest::~RemoteContentTest() {
  if (dialog_ != nullptr && dialog_->GetSafeHwnd() != nullptr) {
    // The window is destroyed while its dialog object still exists, and messages left in the queue
    // are then discarded so that they do not reach the next test.
    dialog_->DestroyWindow();
  }
  dialog_.reset();
  win32::testing::DiscardPending();
}

void RemoteContentTest::ShowPage(const std::string& body) { ShowDocument("<html><body>" + body + "</body></html>"); }

void RemoteContentTest::ShowDocument(const std::string& html) {
  dialog_ = std::make_unique<ContentDialog>(html);
  ASSERT_TRUE(dialog_->CreatePage(kPageName, 0));
  // Lets the messages posted while the page was created run before the test looks at it.
  win32::testing::DispatchPending();
}

htmlayout::dom::element RemoteContentTest::FindOnPage(const char* selector) const {
  return pagetest::FindIn(*dialog_, selector);
}

std::u16string RemoteContentTest::AttributeOnPage(const char* selector, const char* name) const {
  return pagetest::AttributeOf(FindOnPage(selector), name);
}

void RemoteContentTest::Advance(uint64_t milliseconds) {
  // The clock moves first, so that timers now due are found by the dispatch.
  clock_.Advance(milliseconds);
  win32::testing::DispatchPending();
}

void RemoteContentTest::Notify() { dialog_->SendNotification(AppEvent::kStatusChanged, 0); }

void RemoteContentTest::SetSetting(const char16_t* url, int32_t value) const {
  ASSERT_EQ(engine_.Core().SetPropertyInt(url, value), 0u) << crt::Utf16ToUtf8(url);
}

// Uses the source's current base address, so the result changes when a test changes baseUrl.
std::u16string RemoteContentTest::RequestUrl(int32_t element) {
  std::u16string url;
  EXPECT_EQ(BuildIpmRequestUrl(url, element), 0);
  return url;
}

}  // namespace remotecontenttest
