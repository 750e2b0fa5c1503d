/*
 * Keeps one window for the explorer scans, from its first opening to the message that it is gone.
 * ShowExplorerScanWindow() fills the holder when it is empty, and ShowForNewScan() creates the
 * page or sends the open window a task change. A task change refreshes the content, saves the
 * window's place and fits it again. A finished box arrives as a message, shows its results modally
 * and is then removed, or the window closes with it. OnOK() and OnCancel() go through
 * ConfirmStopScans() first. The "status", "results" and "taskID" attributes of the boxes are the
 * scan state these steps read.
 */
#include "scan/ui/ZmDlg_ExplorerScan.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "htmlui/ProgramIcons.h"
#include "htmlui/ZmApp.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/FitRectToWorkArea.h"
#include "notify/core/TrayWindowMessages.h"
#include "scan/RunningScanRefresh.h"
#include "scan/ScanElementHelpers.h"
#include "scan/ZmDlg_ScanResults.h"
#include "scan/ui/ScanWindowHost.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// Frameless, with its region; also the flags its page is created with.
constexpr UINT kExplorerScanWindowFlags = 0x83;
constexpr const char16_t* kExplorerScanPage = u"IDR_HTM_DIALOG_EXPLORER_SCAN";
constexpr char16_t kResultsPage[] = u"IDR_HTM_DIALOG_SCAN_RESULTS";
constexpr UINT kTitleText = 425;
constexpr UINT kStopScansQuestion = 426;
// Paused and suspended scans count as active as well, so closing the window asks about them and
// stops them too.
constexpr char16_t kActiveBoxes[] =
    u"caption[status=\"running\"], caption[status=\"paused\"], caption[status=\"suspended\"]";

// The boxes carry a finished scan's result in "results".
constexpr char16_t kBoxesWithResults[] = u"caption[results=\"vir_found\"], caption[results=\"error\"]";

// Room for the caption and the buttons below the boxes.
constexpr LONG kRoomAroundBoxes = 125;

// SPI_GETWORKAREA reports the primary monitor, without the taskbar.
RECT DesktopWorkArea() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// Translates a box's result word into the view the results page opens with. A missing box, a
// missing attribute or any other word gives an empty view.
std::u16string ShownResults(const htmlayout::dom::element& box) {
  const char16_t* results = box.is_valid() ? box.get_attribute("results") : nullptr;
  const std::u16string word = results != nullptr ? results : u"";
  if (word == u"vir_found") {
    return u"show_vir_found";
  }
  return word == u"error" ? u"show_err_found" : u"";
}

}  // namespace

ZmDlg_ExplorerScan::ZmDlg_ExplorerScan(HWND tray, ZmAppContext& context, ScanWindowHost* host)
    : ZmHtm_Dialog(kExplorerScanWindowFlags, CWnd::FromHandle(GetDesktopWindow())),
      tray_(tray),
      context_(context),
      host_(host) {
  destroyOnClose = true;
}

void ZmDlg_ExplorerScan::ShowForNewScan() {
  if (GetSafeHwnd() != nullptr) {
    // Sent, not posted: the open window has handled the change before it is shown and activated
    // below.
    SendMessageW(GetSafeHwnd(), WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kTasksChanged), 0);
  } else if (!CreatePage(kExplorerScanPage, kExplorerScanWindowFlags)) {
    // The object stays without a window, so the next new scan tries to create the page again.
    return;
  }
  ShowWindow(SW_SHOWNORMAL);
  ::SetForegroundWindow(GetSafeHwnd());
  ::SetFocus(GetSafeHwnd());
}

LRESULT ZmDlg_ExplorerScan::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ZM_EXPLORER_SCAN_FINISHED) {
    ShowScanResults(wParam, static_cast<UINT>(lParam));
    return 0;
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

BOOL ZmDlg_ExplorerScan::OnInitDialog() {
  ZmHtm_Dialog::OnInitDialog();
  if (host_ != nullptr) {
    // The same value selects the icon and tells WM_SETICON which of the two slots to fill.
    for (const WPARAM size : {ICON_BIG, ICON_SMALL}) {
      SendMessage(WM_SETICON, size, reinterpret_cast<LPARAM>(host_->Icons().ForSize(size)));
    }
  }
  SetWindowTextW(GetSafeHwnd(), htmlui::LanguageString(kTitleText).c_str());
  return TRUE;
}

void ZmDlg_ExplorerScan::OnOK() {
  if (ConfirmStopScans()) {
    DestroyWindow();
  }
}

void ZmDlg_ExplorerScan::OnCancel() { OnOK(); }

void ZmDlg_ExplorerScan::ShowScanResults(WPARAM scanNumber, UINT boxUid) {
  // A hidden window opens no dialog and keeps the finished box in its page.
  if (!::IsWindowVisible(GetSafeHwnd())) {
    return;
  }
  const htmlayout::dom::element box = htmlayout::dom::element::element_by_uid(GetHwnd(), boxUid);
  RunScanResults(std::u16string(crt::Utf8ToUtf16(std::to_string(scanNumber))), ShownResults(box));
  const htmlayout::dom::element boxes = GetElementW(u"s_boxes_ctnr");
  // Counted only after the modal dialog has closed, because messages are handled while it is open
  // and the page may have changed; the box is looked up again by its UID for the same reason. It
  // is still in the page here, so a count of 2 means one other box remains, while 1 closes the
  // window without the stop question.
  if (boxes.is_valid() && boxes.find_all(u"caption").size() >= 2) {
    RemoveTaskElement(htmlayout::dom::element::element_by_uid(GetHwnd(), boxUid));
    RestorePlacement(kStoredPlacement);
  } else {
    DestroyWindow();
  }
}

bool ZmDlg_ExplorerScan::ConfirmStopScans() {
  const htmlayout::dom::element boxes = GetElementW(u"s_boxes_ctnr");
  const std::vector<htmlayout::dom::element> active =
      boxes.is_valid() ? boxes.find_all(kActiveBoxes) : std::vector<htmlayout::dom::element>();
  if (active.empty()) {
    return true;
  }
  // Any answer but Yes keeps the window and leaves the scans alone.
  if (ZmHtmMessageBox(htmlui::LanguageString(kStopScansQuestion).c_str(), MB_YESNO | MB_ICONQUESTION, 0, false,
                      GetSafeHwnd()) != IDYES) {
    return false;
  }
  IZemroCore* core = context_.Core();
  for (const htmlayout::dom::element& box : active) {
    const char16_t* task = box.get_attribute("taskID");
    // A box that names no task is passed over, as are all boxes when there is no engine; the
    // result is still true and the window may close.
    if (core != nullptr && task != nullptr) {
      core->StopTask(task, 0);
    }
  }
  return true;
}

void ZmDlg_ExplorerScan::RunScanResults(const std::u16string& scanNumber, const std::u16string& shown) {
  ZmDlg_ScanResults results(this);
  results.DoModalPageWithParams(kResultsPage, false, u"dont_offer_boottime_scan", shown.c_str(), scanNumber);
}

void ZmDlg_ExplorerScan::RestorePlacement(UINT /*flags*/) {
  const htmlayout::dom::element root = GetRootElement();
  INT minWidth = 0;
  INT maxWidth = 0;
  HTMLayoutGetElementIntrinsicWidths(root, &minWidth, &maxWidth);
  RECT saved{};
  const bool hasSaved = LoadSavedRect(saved);
  // Only the width of a saved rectangle is used, never its height: saved edges 100 and 700 give
  // 600. Without one the page gets its smallest intrinsic width.
  const LONG width = hasSaved ? saved.right - saved.left : minWidth;
  INT boxesHeight = 0;
  const htmlayout::dom::element boxes = GetElementW(u"s_boxes_ctnr");
  if (boxes.is_valid()) {
    // The height depends on the width, since text wraps, so the width has to be settled first.
    HTMLayoutGetElementIntrinsicHeight(boxes, width, &boxesHeight);
  }
  const RECT workArea = DesktopWorkArea();
  // Boxes 300 high give 300 + 125 = 425. Boxes 1000 high would give 1125, which a work area 1040
  // high cuts to 1040.
  const LONG height = std::min<LONG>(boxesHeight + kRoomAroundBoxes, workArea.bottom - workArea.top);
  RECT placed{saved.left, saved.top, saved.left + width, saved.top + height};
  FitRectToWorkArea(placed, workArea);
  MoveWindow(&placed, TRUE);
  if (root.is_valid()) {
    htmlayout::dom::element(root).update(true);
  }
  Invalidate();
  // Without a saved place the rectangle started at 0,0. Centring comes after the sizing because it
  // needs the final size.
  if (!hasSaved) {
    CentreOnScreen();
  }
  ::SetForegroundWindow(GetSafeHwnd());
  ::SetFocus(GetSafeHwnd());
}

bool ZmDlg_ExplorerScan::LoadSavedRect(RECT& rect) const {
  ZmApp* app = GetZmApp();
  int32_t stored[4] = {};
  const std::u16string name = u"rect_v8_" + GetPageName();
  // LoadUiValue() returning anything but 0 counts as nothing saved, and `rect` is then left
  // untouched. The four stored values are left, top, right and bottom.
  if (app == nullptr || app->LoadUiValue(name.c_str(), stored, sizeof(stored)) != 0) {
    return false;
  }
  rect = RECT{stored[0], stored[1], stored[2], stored[3]};
  return true;
}

void ZmDlg_ExplorerScan::SendNotification(AppEvent event, LPARAM /*value*/) {
  if (event != AppEvent::kTasksChanged || !IsDocumentComplete() || GetSafeHwnd() == nullptr) {
    return;
  }
  const htmlayout::dom::element content = GetElementW(u"dlg_content");
  if (content.is_valid()) {
    // Sent synchronously, so the content has reacted before RestorePlacement() measures the boxes.
    content.send_event(kGroupNotificationEvent, EventCode(AppEvent::kTasksChanged));
  }
  // Must come before RestorePlacement(), which loads the saved rectangle; otherwise a window the
  // user has moved would jump back to its older place.
  SavePlacement();
  ::InvalidateRect(GetHwnd(), nullptr, TRUE);
  RestorePlacement(kStoredPlacement);
}

LRESULT ZmDlg_ExplorerScan::OnDocumentComplete(UINT uid) {
  const LRESULT result = ZmHtm_Dialog::OnDocumentComplete(uid);
  if (host_ == nullptr) {
    return result;
  }
  if (host_->AutoOpensScanResults()) {
    OpenFirstResults();
  }
  host_->ScanTracker().Refresh();
  return result;
}

void ZmDlg_ExplorerScan::OpenFirstResults() const {
  const htmlayout::dom::element root = GetRootElement();
  // The first match in document order decides. If that box has no ".fix_now" element, no later box
  // is tried.
  const htmlayout::dom::element box = root.is_valid() ? root.find_first(kBoxesWithResults) : htmlayout::dom::element();
  const htmlayout::dom::element fixNow = box.is_valid() ? box.find_first(u".fix_now") : htmlayout::dom::element();
  if (fixNow.is_valid()) {
    // Posted, so the click is handled after OnDocumentComplete() has returned and the modal
    // results do not run inside it.
    fixNow.post_event(BUTTON_CLICK);
  }
}

void ZmDlg_ExplorerScan::PostNcDestroy() {
  ZmHtm_Dialog::PostNcDestroy();
  if (tray_ != nullptr) {
    // Posted, not sent: the tray may let go of this object in answer, which must not happen while
    // one of its own methods is still running.
    PostMessageW(tray_, WM_ZM_EXPLORER_SCAN_CLOSED, 0, 0);
  }
}

void ShowExplorerScanWindow(std::unique_ptr<CWnd>& window, HWND tray, ZmAppContext& context, ScanWindowHost& host) {
  if (window == nullptr) {
    window = std::make_unique<ZmDlg_ExplorerScan>(tray, context, &host);
  }
  // The cast is unchecked, so the holder must never contain another kind of window. A window made
  // earlier keeps the tray, context and host it was built with; the arguments of later calls are
  // not used.
  static_cast<ZmDlg_ExplorerScan&>(*window).ShowForNewScan();
}
