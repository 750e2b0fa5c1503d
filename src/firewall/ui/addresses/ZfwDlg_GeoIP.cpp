/*
 * Runs the GeoIP dialog around two maps, summary and traceroute, whose lookups run on worker
 * threads. A map starts with neither `work` nor `done`; Start sets `work`, and the finishing
 * message sets `done` and drops `work`, so switching tabs starts a lookup when both are still
 * unset. Workers reach the dialog through window messages handled in WindowProc, which keeps page
 * elements and map state on the dialog's own thread. The page may not be loaded when a message
 * arrives, so the handlers check that an element exists before they use it.
 */
#include "firewall/ui/addresses/ZfwDlg_GeoIP.h"

#include <algorithm>
#include <utility>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CString.h"
#include "suite/util/CZemroUtil.h"
#include "utilities/ModuleFolder.h"
#include "win32/KernelObject.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"
#include "win32/Window.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kWindowFlags = 131;
constexpr UINT kPrivateAddressText = 423;
constexpr UINT kInvalidAddressText = 367;
constexpr UINT kLocationFailedText = 142;
constexpr UINT kTracerouteFailedText = 141;
constexpr DWORD kErrorTextSize = 10000;
constexpr const char16_t* kMapTemplate = u"flash\\ammap\\empty_map.XML";

std::u16string Trimmed(std::u16string_view address) {
  CString text{std::u16string(address).c_str()};
  text.Trim();
  return std::u16string(text.GetString());
}

// The text serves twice: as the page's first parameter and, in TurnOnModesTab, as the id of the
// tab to turn on. It has to match the ids in the page.
const char16_t* ModeParameter(GeoIpMode mode) {
  return mode == GeoIpMode::kSummary ? u"summary" : mode == GeoIpMode::kTraceroute ? u"traceroute" : u"whois";
}

// Numbers other than 0 and 1, such as 7 or -1, fall back to whois, which starts no worker.
GeoIpMode ModeOf(int mode) {
  return mode == 0 ? GeoIpMode::kSummary : mode == 1 ? GeoIpMode::kTraceroute : GeoIpMode::kWhois;
}

// The values fill GeoIpSummaryLabels by position, from hostName (291) to cityName (251). All
// fields have the same type, so a swapped pair would compile and merely show wrong labels.
GeoIpSummaryLabels Labels() {
  return {htmlui::LanguageString(291), htmlui::LanguageString(154), htmlui::LanguageString(488),
          htmlui::LanguageString(246), htmlui::LanguageString(248), htmlui::LanguageString(249),
          htmlui::LanguageString(250), htmlui::LanguageString(251)};
}

// Carries a worker's work and function across CreateThread, which passes a single pointer. Its
// shared pointer keeps the GeoIpWork alive when the dialog goes first.
struct WorkerStart {
  std::shared_ptr<GeoIpWork> work;
  void (*run)(GeoIpWork&);
};

DWORD RunWorker(LPVOID parameter) {
  // Takes over the object that StartWorker released, and frees it when the worker returns.
  const std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(parameter));
  start->run(*start->work);
  return 0;
}

}  // namespace

ZfwDlg_GeoIP::ZfwDlg_GeoIP(ZmAppContext& context, std::u16string_view address, int mode)
    : ZmHtm_Dialog(kWindowFlags),
      context_(context),
      address_(Trimmed(address)),
      mode_(ModeOf(mode)),
      summary_{u"please_wait_summary", u"flash1", u"flash1", RunGeoIpSummary, nullptr},
      traceroute_{u"please_wait_trace", u"flash2", u"tracerout_flash", RunGeoIpTraceroute, nullptr} {
  // This call gets the address as it was given, while the workers use the trimmed copy in
  // address_.
  SetContext(u"", address);
  SetInitPageParams(ModeParameter(mode_), u"");
}

// A worker still running posts nothing more and ends at its next step.
ZfwDlg_GeoIP::~ZfwDlg_GeoIP() {
  // Sets the flag without waiting for the threads, so closing is not held up by a slow lookup. The
  // work itself is kept by the thread, but the utility object it refers to must outlive the
  // thread.
  for (Map* map : {&summary_, &traceroute_}) {
    if (map->work) {
      map->work->stop = true;
    }
  }
}

BOOL ZfwDlg_GeoIP::OnInitDialog() {
  const BOOL result = ZmHtm_Dialog::OnInitDialog();
  // The worker is given m_hWnd to post to, so it cannot be started as early as the constructor.
  if (mode_ == GeoIpMode::kTraceroute) {
    Start(traceroute_);
  } else if (mode_ == GeoIpMode::kSummary) {
    Start(summary_);
  }
  return result;
}

LRESULT ZfwDlg_GeoIP::OnDocumentComplete(UINT uid) {
  const LRESULT result = ZmHtm_Dialog::OnDocumentComplete(uid);
  TurnOnModesTab();
  // A worker can finish before the page is complete, when ShowMap finds no elements to change.
  // `done` remembers that, and the map is shown now.
  for (Map* map : {&traceroute_, &summary_}) {
    if (map->done) {
      ShowMap(*map);
    }
  }
  return result;
}

LRESULT ZfwDlg_GeoIP::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ZFW_GEOIP_SUMMARY_DONE:
      OnFinished(summary_);
      return 0;
    case WM_ZFW_GEOIP_TRACEROUTE_DONE:
      OnFinished(traceroute_);
      return 0;
    case WM_ZFW_GEOIP_ADDRESS_REFUSED:
      OnAddressRefused(wParam == 1);
      return 0;
    case WM_ZFW_GEOIP_LOCATION_FAILED:
    case WM_ZFW_GEOIP_TRACEROUTE_FAILED:
      OnLookupFailed(message, static_cast<DWORD>(wParam));
      return 0;
    case WM_ZFW_GEOIP_TRACEROUTE_STARTED:
      OnTracerouteStarted(wParam);
      return 0;
    case WM_ZFW_GEOIP_TRACEROUTE_PROGRESS:
      OnTracerouteProgress(wParam);
      return 0;
    default:
      return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
  }
}

bool ZfwDlg_GeoIP::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb != nullptr && *verb == u"summary") {
    SwitchTo(summary_, traceroute_);
  } else if (verb != nullptr && *verb == u"traceroute") {
    SwitchTo(traceroute_, summary_);
  }
  // The base class gets the command in every case, also after a switch of tabs.
  return ZmHtm_Dialog::HandleHtmlCommand(command);
}

bool ZfwDlg_GeoIP::StartWorker(std::shared_ptr<GeoIpWork> work, void (*run)(GeoIpWork&)) {
  auto start = std::make_unique<WorkerStart>(WorkerStart{std::move(work), run});
  HANDLE thread = CreateThread(nullptr, 0, RunWorker, start.get(), 0, nullptr);
  if (thread == nullptr) {
    return false;
  }
  // The thread owns the object once it has been created, and may even have freed it by now;
  // release lets go without touching it. Had CreateThread failed, the unique pointer would have
  // freed it.
  start.release();
  // Closing the handle does not end the thread; it runs on by itself.
  CloseHandle(thread);
  return true;
}

void ZfwDlg_GeoIP::ShowMessage(const std::u16string& text) { ZmHtmMessageBox(text.c_str(), MB_OK, 0, false, m_hWnd); }

void ZfwDlg_GeoIP::Start(Map& map) {
  map.work =
      std::make_shared<GeoIpWork>(address_, m_hWnd, context_.Util(), Labels(), GetModuleFolderPath(kMapTemplate));
  if (!StartWorker(map.work, map.run)) {
    // Without a thread no finishing message would come. Clearing `work` lets a later switch to
    // this tab try again.
    map.work.reset();
  }
}

// The page shows the section whose tab is on. Which tab is on at first is the page's own choice by its first
// parameter at home, made by its script; the engine here runs none, so the dialog turns it on.
void ZfwDlg_GeoIP::TurnOnModesTab() {
  element tab = GetElementW(InitPageParam1().c_str());
  if (tab.is_valid()) {
    tab.set_value(json::value(true));
  }
}

// Can be called again for the same map: a "please wait" element already destroyed is simply not
// found, and the other steps can be repeated.
void ZfwDlg_GeoIP::ShowMap(Map& map) {
  element pleaseWait = GetElementW(map.pleaseWait);
  if (pleaseWait.is_valid()) {
    pleaseWait.destroy();
  }
  element shown = GetElementW(map.shown);
  if (shown.is_valid()) {
    shown.set_style_attribute("display", u"block");
  }
  if (const HWND window = MapWindow(map.shown)) {
    ::SetFocus(window);
  }
}

void ZfwDlg_GeoIP::OnFinished(Map& map) {
  // Set before the map is shown, so that the result counts as finished even if the page has no
  // elements yet.
  map.done = true;
  map.work.reset();
  ShowMap(map);
}

// Moves the map window of one tab out of sight and puts the other's in its place. The layout is
// brought up to date first, because the place is measured from it.
void ZfwDlg_GeoIP::SwitchTo(Map& shown, Map& hidden) {
  HTMLayoutUpdateWindow(GetHwnd());
  RECT place{};
  element location = GetElementW(shown.location);
  if (location.is_valid()) {
    HTMLayoutGetElementLocation(location, &place, ROOT_RELATIVE | CONTENT_BOX);
  }
  if (const HWND hiddenWindow = MapWindow(hidden.location)) {
    ::MoveWindow(hiddenWindow, 0, 0, 0, 0, TRUE);
  }
  // The first visit to a tab starts its lookup here. There is no map to place yet; ShowMap brings
  // it up when the finishing message arrives.
  if (!shown.done && !shown.work) {
    Start(shown);
    return;
  }
  // MoveWindow wants a width and a height rather than a second corner: a place from left 10 to
  // right 410 gives a width of 400.
  if (const HWND shownWindow = MapWindow(shown.shown)) {
    ::MoveWindow(shownWindow, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    ::SetFocus(shownWindow);
  }
}

// Without a usable address neither lookup can run, so the dialog closes once the message box has
// been answered.
void ZfwDlg_GeoIP::OnAddressRefused(bool isPrivate) {
  const std::u16string format = htmlui::LanguageString(isPrivate ? kPrivateAddressText : kInvalidAddressText);
  ShowMessage(FormatCheckedW(format, address_.c_str()));
  EndDialog(1);
}

// Both workers can report a failed location lookup. Unlike a refused address, a failure leaves the
// dialog open.
void ZfwDlg_GeoIP::OnLookupFailed(UINT message, DWORD code) {
  if (message == WM_ZFW_GEOIP_LOCATION_FAILED) {
    ShowMessage(htmlui::LanguageString(kLocationFailedText) + u"\n" + ErrorText(code));
  } else {
    ShowMessage(htmlui::LanguageString(kTracerouteFailedText) + ErrorText(code));
  }
}

void ZfwDlg_GeoIP::OnTracerouteStarted(WPARAM most) {
  element progress = GetElementW(u"trace_progress");
  if (progress.is_valid()) {
    // The maximum is kept in the page rather than in a member; OnTracerouteProgress reads it back
    // to work out the percentage.
    progress.set_attribute("maxvalue", crt::FormatW(u"%u", static_cast<unsigned>(most)).c_str());
  }
  element percent = GetElementW(u"trace_percent");
  if (percent.is_valid()) {
    percent.set_text(u"0%");
  }
  UpdatePleaseWait();
}

// Updates the bar and the percentage beside it. With 7 hops of 30 the text is 700 / 30, cut to
// "23%"; a maximum that is not positive gives "0%" and avoids the division.
void ZfwDlg_GeoIP::OnTracerouteProgress(WPARAM hops) {
  element progress = GetElementW(u"trace_progress");
  if (!progress.is_valid()) {
    return;
  }
  progress.set_value(json::value(static_cast<int>(hops)));
  const char16_t* most = progress.get_attribute("maxvalue");
  const long maximum = _wtol(most);
  // A share of done hops in whole percents, at most 100 (F53).
  const long percent = maximum <= 0 || hops == 0 ? 0 : std::min<long>(100, 100 * static_cast<long>(hops) / maximum);
  element text = GetElementW(u"trace_percent");
  if (text.is_valid()) {
    text.set_text(crt::FormatW(u"%d%%", static_cast<int>(percent)).c_str());
  }
  UpdatePleaseWait();
}

void ZfwDlg_GeoIP::UpdatePleaseWait() {
  element pleaseWait = GetElementW(u"please_wait_trace");
  if (pleaseWait.is_valid()) {
    pleaseWait.update();
  }
}

std::u16string ZfwDlg_GeoIP::ErrorText(DWORD code) {
  // The buffer starts out zeroed, so a call that writes nothing gives an empty text; otherwise the
  // text is cut at its first terminator.
  std::u16string text(kErrorTextSize, u'\0');
  context_.Util().GetErrorString(code, text.data(), kErrorTextSize);
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

HWND ZfwDlg_GeoIP::MapWindow(const char16_t* id) const {
  const element control = GetElementW(id);
  // The argument false asks for the nearest window that holds the element instead of the page's
  // root window.
  const HWND window = control.is_valid() ? control.get_element_hwnd(false) : nullptr;
  // An element without a control window of its own (no map player) answers with the page's window, which
  // moving out of sight would hide the dialog while it still runs.
  return window != GetHwnd() && window != m_hWnd ? window : nullptr;
}
