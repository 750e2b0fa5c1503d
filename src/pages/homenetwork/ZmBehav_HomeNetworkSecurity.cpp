/*
 * Drives a page element through a scan. A timer tick or an engine notification reads the task's
 * log session, and the step from the state remembered for that element to the new one decides the
 * polling period and when results go up. The start and stop commands go out as application command
 * words, after which the page is brought up to date directly. Inside a smart-scan result page
 * there is neither subscription nor polling: the results are shown on attach.
 */
#include "pages/homenetwork/ZmBehav_HomeNetworkSecurity.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "crt/Format.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "pages/homenetwork/HomeNetworkResults.h"
#include "pages/services/UnsignedToWString.h"

namespace {

using htmlayout::dom::element;

constexpr char16_t kHomeNetworkTask[] = u"{42381a99-bea0-4099-aec4-405edee2ec83}";
// The braced GUID has 38 characters; the terminator makes 39.
constexpr DWORD kTaskGuidLength = 39;
constexpr DWORD kSessionTextLength = 4096;
constexpr char16_t kOfflinePage[] = u"file://offline_hns.htm";
constexpr char16_t kRouterCommandPrefix[] = u"shell_exec:open:";

// The task's states: 1 to 3 while a scan runs, 4 once stopped, 5 once done.
constexpr int32_t kStateRunning = 1;
constexpr int32_t kStateLastRunning = 3;
constexpr int32_t kStateStopped = 4;
constexpr int32_t kStateDone = 5;

struct TaskProgress {
  int32_t state = 0;
  int64_t percent = 0;
};

bool IsServiceStopped(IZemroCore* core) {
  if (core == nullptr) {
    return true;
  }
  // Zeroed first, so a status call that fills nothing in leaves the stopped flag clear and the
  // service counts as running.
  EngineStatusRecord record{};
  core->GetStatus(reinterpret_cast<BYTE*>(&record), kStatusRecordSize);
  return (record.flags & kStatusServiceStopped) != 0;
}

// A log read that finds no run leaves the state 0: the page then shows ready.
TaskProgress ReadTaskProgress(IZemroLog* log) {
  TaskProgress progress;
  if (log == nullptr) {
    return progress;
  }
  std::array<WCHAR, kTaskGuidLength> guid{};
  // Copies the terminator too. The array must be at least as long as the literal, or the copy
  // writes past its end.
  std::copy(std::begin(kHomeNetworkTask), std::end(kHomeNetworkTask), guid.begin());
  std::array<WCHAR, kSessionTextLength> text{};
  HANDLE find = nullptr;
  log->FindFirstTaskSessionEx(nullptr, nullptr, guid.data(), kTaskGuidLength, nullptr, nullptr, &progress.percent,
                              nullptr, nullptr, nullptr, &progress.state, nullptr, nullptr, text.data(),
                              kSessionTextLength, 0, &find, 0, 0, 0, 0);
  // Only a handle the log gave is handed back to it.
  if (find != nullptr) {
    log->FindNext(find);
    log->FindClose(find);
  }
  return progress;
}

bool IsReady(int32_t state) { return state == 0 || state == kStateStopped || state == kStateDone; }

bool IsScanning(int32_t state) { return state >= kStateRunning && state <= kStateLastRunning; }

bool InSmartScanResultPage(HELEMENT page) {
  return element(page).get_attribute("in_smart_scan_result_page") != nullptr;
}

// The page has a single refresh timer id, so setting it again changes the period instead of adding
// a second timer.
void SetPolling(HELEMENT page, UINT milliseconds) {
  if (!InSmartScanResultPage(page)) {
    element(page).set_timer(milliseconds, ZmBehav_HomeNetworkSecurity::kRefreshTimer);
  }
}

// For 42 the bar's attribute becomes "42" and the text "42%". The cast matches the unsigned 64-bit
// format.
void ShowProgress(HELEMENT page, int64_t percent) {
  const std::u16string digits = crt::FormatW(u"%I64u", static_cast<uint64_t>(percent));
  if (element bar = element(page).find_first(".progress"); bar.is_valid()) {
    bar.set_attribute("percent", digits.c_str());
  }
  if (element text = element(page).find_first(".percent"); text.is_valid()) {
    const std::u16string shown = digits + u"%";
    text.set_text(shown.c_str());
  }
}

// A page opened for another remote-content element names it in its first parameter.
DWORD DefaultContentElement(HELEMENT page) {
  const ZmHtm_Base* window = GetHtmWindowOfElement(page);
  const std::u16string parameter = window != nullptr ? window->InitPageParam1() : std::u16string();
  return kdw::common_ui::ParseDecimalNumber(parameter).value_or(ZmBehav_HomeNetworkSecurity::kDefaultContentElement);
}

// The leading digits of the online content's "ipm_element", 0 without any (or too many to be an element).
DWORD OnlineResultsElement(const element& online) {
  const char16_t* named = online.is_valid() ? online.get_attribute("ipm_element") : nullptr;
  if (named == nullptr) {
    return ZmBehav_HomeNetworkSecurity::kOnlineResultsElement;
  }
  const std::u16string_view text(named);
  // Text made of digits alone gives npos, which the minimum turns into the full length. "194abc"
  // gives 3, so "194" is parsed.
  const size_t digits = std::min(text.find_first_not_of(u"0123456789"), text.size());
  return kdw::common_ui::ParseDecimalNumber(text.substr(0, digits)).value_or(0);
}

void RemoveRemoteContentWidget(HELEMENT page) {
  const element online = element(page).find_first("#online_content");
  if (element widget = online.is_valid() ? online.find_first("#chromium_widget") : element(); widget.is_valid()) {
    widget.destroy();
  }
  element(page).update();
}

void ShowOnlineContent(HELEMENT page) {
  element online = element(page).find_first("#online_content");
  if (online.is_valid()) {
    online.remove_attribute("hidden");
    online.update();
  }
  // Inserted after the container is shown. A page without the container still gets here with the
  // fallback element, and the insertion then does nothing.
  ZmBehav_HomeNetworkSecurity::InsertRemoteContentWidget(page, OnlineResultsElement(online));
}

void ShowOfflineContent(HELEMENT page, const std::u16string& routerAdminUrl) {
  if (element offline = element(page).find_first("#offline_content"); offline.is_valid()) {
    offline.remove_attribute("hidden");
    offline.update();
  }
  // The link and its line are changed only when both exist, so a line is not revealed while its
  // link has no command.
  element link = element(page).find_first("#offline_router_url");
  element fixLine = element(page).find_first("#fix_router_line");
  if (!link.is_valid() || !fixLine.is_valid()) {
    return;
  }
  if (routerAdminUrl.empty()) {
    fixLine.set_attribute("hidden", u"");
    fixLine.update();
    return;
  }
  fixLine.remove_attribute("hidden");
  fixLine.update();
  link.set_attribute("zm_command", (kRouterCommandPrefix + routerAdminUrl).c_str());
}

// The words carry no parameters, so the start handler falls back to its default of every check.
void RunAppCommand(const char16_t* word) { ZmHtm_Command(word).Execute(nullptr); }

}  // namespace

ZmBehav_HomeNetworkSecurity::ZmBehav_HomeNetworkSecurity(ZmAppContext& context)
    : ZmBehav("ZmBehav_HomeNetworkSecurity", HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT), context_(context) {}

void ZmBehav_HomeNetworkSecurity::attached(HELEMENT element) {
  if (InSmartScanResultPage(element)) {
    ShowHomeNetworkResults(element);
    return;
  }
  const DWORD content = DefaultContentElement(element);
  SubscribeToNotification(AppEvent::kHomeNetworkScan, element);
  InsertRemoteContentWidget(element, content);
  // Shows the current state at once instead of after the first idle period.
  OnChannelNotify(element, AppEvent::kHomeNetworkScan);
  htmlayout::dom::element(element).set_timer(kIdleMilliseconds, kRefreshTimer);
}

void ZmBehav_HomeNetworkSecurity::detached(HELEMENT element) {
  // An element handle can be reused once its element is gone; a leftover state would make a new
  // page see a transition that never happened on it.
  lastStates_.erase(element);
  ZmBehav::detached(element);
}

BOOL ZmBehav_HomeNetworkSecurity::handle_timer(HELEMENT element, TIMER_PARAMS&) {
  OnChannelNotify(element, AppEvent::kHomeNetworkScan);
  // TRUE keeps the timer running; FALSE would end the polling after one tick.
  return TRUE;
}

bool ZmBehav_HomeNetworkSecurity::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  if (name == u"start_scan") {
    StartScan(element);
    return true;
  }
  if (name == u"stop_scan") {
    StopScan(element);
    return true;
  }
  return false;
}

void ZmBehav_HomeNetworkSecurity::OnChannelNotify(HELEMENT element, AppEvent event) {
  // Checked before the event kind, so every notification and tick can switch the page to
  // service_off. The timer is left alone, so a later tick that finds the service running again
  // goes on to FollowScan, which sets the status anew.
  if (IsServiceStopped(context_.Core())) {
    htmlayout::dom::element page(element);
    page.set_attribute("status", u"service_off");
    page.update();
    return;
  }
  if (event == AppEvent::kHomeNetworkScan) {
    FollowScan(element);
  }
}

void ZmBehav_HomeNetworkSecurity::ShowHomeNetworkResults(HELEMENT element) {
  IZemroCore* core = context_.Core();
  // Without a core the defaults apply, which means online content and no router address.
  const HomeNetworkResults results = core != nullptr ? ReadHomeNetworkResults(*core) : HomeNetworkResults();
  if (results.showOnline) {
    ShowOnlineContent(element);
  } else {
    ShowOfflineContent(element, results.routerAdminUrl);
  }
}

void ZmBehav_HomeNetworkSecurity::InsertRemoteContentWidget(HELEMENT element, DWORD number) {
  // Removing first keeps at most one widget with this id in the container, however often this is
  // called.
  RemoveRemoteContentWidget(element);
  htmlayout::dom::element online = htmlayout::dom::element(element).find_first("#online_content");
  if (!online.is_valid()) {
    return;
  }
  htmlayout::dom::element widget = htmlayout::dom::element::create("widget");
  widget.set_attribute("id", u"chromium_widget");
  widget.set_attribute("type", u"Chromium");
  // The element number travels as decimal text, for example "205" for the default content.
  widget.set_attribute("url", UnsignedToWString(number).c_str());
  widget.set_attribute("offline", kOfflinePage);
  online.append(widget);
  htmlayout::dom::element(element).update();
}

void ZmBehav_HomeNetworkSecurity::StartScan(HELEMENT element) {
  // The command goes first, so that the log read by FollowScan below can already show the new
  // scan.
  RunAppCommand(u"hns_start_scan");
  RemoveRemoteContentWidget(element);
  SetPolling(element, kScanningMilliseconds);
  // The scan the engine has just begun shows at once, not a poll later, while the user looks at the page.
  if (!InSmartScanResultPage(element)) {
    FollowScan(element);
  }
  htmlayout::dom::element(element).update();
}

void ZmBehav_HomeNetworkSecurity::StopScan(HELEMENT element) {
  RunAppCommand(u"hns_stop_scan");
  if (!InSmartScanResultPage(element)) {
    InsertRemoteContentWidget(element, kDefaultContentElement);
  }
  htmlayout::dom::element page(element);
  page.set_attribute("status", u"ready");
  // A period of 0 removes the refresh timer; StartScan sets it again. The status is written
  // directly above because no further tick will do it.
  page.set_timer(0, kRefreshTimer);
  page.update();
}

void ZmBehav_HomeNetworkSecurity::FollowScan(HELEMENT element) {
  const TaskProgress now = ReadTaskProgress(context_.Log());
  // The lookup creates the entry with 0 on the first read. A page opened after a finished scan
  // therefore goes from 0 to 5, which matches neither branch, and keeps its default content. A
  // scan followed here goes from 1 to 5 and brings up the results; a step from 0, 4 or 5 to 1
  // switches to the 200 ms period.
  const int32_t last = lastStates_[element];
  if (last == kStateRunning && now.state == kStateDone) {
    SetPolling(element, kIdleMilliseconds);
    ShowHomeNetworkResults(element);
  } else if (last != kStateRunning && now.state == kStateRunning) {
    SetPolling(element, kScanningMilliseconds);
  }
  htmlayout::dom::element page(element);
  // States 0, 4 and 5 are ready, 1 to 3 scanning; a value outside 0 to 5 leaves the status as it
  // was.
  if (IsReady(now.state)) {
    page.set_attribute("status", u"ready");
  } else if (IsScanning(now.state)) {
    page.set_attribute("status", u"scanning");
    ShowProgress(element, now.percent);
  }
  page.update();
  // Stored only after the comparisons above, which need the previous state. Storing it on each
  // read makes a transition fire once, not on every later tick.
  lastStates_[element] = now.state;
}
