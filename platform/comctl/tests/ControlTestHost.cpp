/*
 * Gives the controls under test a real parent window that writes down what they send it. The
 * window's user data points back to the ControlTestHost, so the static Procedure can find its
 * object and pass notifications, commands and scroll messages to Record, while measure and draw
 * requests are handled on the spot. Record copies the fields out of the message into a Report,
 * because the structures behind `lParam` belong to the sender, and then returns the answer the
 * test chose, or 0. Press, Move and Release supply the mouse input.
 */
#include "ControlTestHost.h"

#include <algorithm>
#include <string>

#include "comctl/CommCtrl.h"
#include "comctl/Header.h"
#include "comctl/ListView.h"
#include "comctl/ScrollBars.h"
#include "comctl/TreeView.h"

namespace comctltest {

namespace {

constexpr const char16_t* kParentClass = u"ComctlTestParent";

// Notification codes count down from their FIRST value, so a family is the 100 codes from FIRST to
// FIRST - 99. The family decides which structure `lParam` is read as.
bool IsHeaderCode(UINT code) { return code <= HDN_FIRST && code > HDN_FIRST - 100; }
bool IsListCode(UINT code) { return code <= LVN_FIRST && code > LVN_FIRST - 100; }
// TVN_KEYDOWN carries a key structure instead of NMTREEVIEWW, so it is left out and recorded with
// its code and sender only.
bool IsTreeCode(UINT code) { return code <= TVN_FIRST && code > TVN_FIRST - 100 && code != TVN_KEYDOWN; }

}  // namespace

ControlTestHost::ControlTestHost() {
  InitCommonControls();
  WNDCLASSEXW parentClass;
  parentClass.lpfnWndProc = Procedure;
  parentClass.lpszClassName = kParentClass;
  RegisterClassExW(&parentClass);
  parent_ =
      CreateWindowExW(0, kParentClass, u"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  // Set only once the window exists, so messages sent during creation find a null host and go to
  // the default procedure.
  SetWindowLongPtrW(parent_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Destroying the parent destroys its children as well. This runs before the members are destroyed,
// so a report sent meanwhile still has a live vector to go into.
ControlTestHost::~ControlTestHost() { DestroyWindow(parent_); }

// The rectangle holds edges, not a size: {0, 20, 80, 40} makes a control 80 by 20 at y = 20. For a
// child window the menu argument carries the control's id.
HWND ControlTestHost::MakeControl(LPCWSTR className, DWORD style, RECT rect, int id) {
  return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                         nullptr);
}

// Takes codes from notifications, commands and scroll messages alike, in arrival order.
std::vector<UINT> ControlTestHost::Codes() const {
  std::vector<UINT> codes;
  for (const Report& report : reports) {
    codes.push_back(report.code);
  }
  return codes;
}

LRESULT ControlTestHost::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<ControlTestHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host != nullptr &&
      (message == WM_NOTIFY || message == WM_HSCROLL || message == WM_VSCROLL || message == WM_COMMAND)) {
    return host->Record(message, wParam, lParam);
  }
  if (host != nullptr && message == WM_MEASUREITEM) {
    ++host->measured;
    // The request is counted either way; with 0 the height the control filled in beforehand
    // stands.
    if (host->rowHeight != 0) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = host->rowHeight;
    }
    return TRUE;
  }
  if (host != nullptr && message == WM_DRAWITEM) {
    // The two vectors grow together, so one index names the same draw request in both.
    host->drawn.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemID);
    host->drawnStates.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemState);
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ControlTestHost::Record(UINT message, WPARAM wParam, LPARAM lParam) {
  Report report{.message = message};
  if (message == WM_COMMAND) {
    report.code = HIWORD(wParam);
    report.item = LOWORD(wParam);
    report.from = reinterpret_cast<HWND>(lParam);
    reports.push_back(report);
    return 0;
  }
  if (message != WM_NOTIFY) {
    report.code = LOWORD(wParam);
    // The cast restores the sign of the 16-bit position: 0xFFFF is recorded as -1.
    report.position = static_cast<SHORT>(HIWORD(wParam));
    report.from = reinterpret_cast<HWND>(lParam);
    reports.push_back(report);
    return 0;
  }
  // NMHDR is the first member of the larger notification structures, so the code can be read
  // before deciding on the full type.
  const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
  report.code = header.code;
  report.from = header.hwndFrom;
  if (IsHeaderCode(header.code)) {
    const auto& notification = *reinterpret_cast<const NMHEADERW*>(lParam);
    report.item = notification.iItem;
    // The width stays -1 when there is no item or its mask does not include a width.
    if (notification.pitem != nullptr && (notification.pitem->mask & HDI_WIDTH)) {
      report.width = notification.pitem->cxy;
    }
  }
  if (IsListCode(header.code)) {
    RecordList(report, lParam);
  }
  if (IsTreeCode(header.code)) {
    const auto& notification = *reinterpret_cast<const NMTREEVIEWW*>(lParam);
    // For tree notifications `item` holds the action, not an item; items are told apart by their
    // data.
    report.item = static_cast<int>(notification.action);
    report.data = notification.itemNew.lParam;
    report.oldData = notification.itemOld.lParam;
    report.newState = notification.itemNew.state;
    report.oldState = notification.itemOld.state;
  }
  // Recorded before the answer is looked up, so a refused notification still shows in the reports.
  reports.push_back(report);
  const auto answer = answers.find(header.code);
  return answer == answers.end() ? 0 : answer->second;
}

// Rows of an owner-data list are named "row N".
void ControlTestHost::RecordList(Report& report, LPARAM lParam) {
  if (report.code == LVN_GETDISPINFOW) {
    auto& request = *reinterpret_cast<NMLVDISPINFOW*>(lParam);
    report.item = request.item.iItem;
    const std::u16string text = u"row " + std::u16string(1, static_cast<char16_t>(u'0' + request.item.iItem % 10));
    // The name uses the row's last digit, so row 12 is "row 2". With room for 4 characters, min(5,
    // 3) copies "row" and the terminator takes the fourth place. A size of 0 must be kept out, as
    // subtracting 1 from it would wrap to a huge count.
    if ((request.item.mask & LVIF_TEXT) && request.item.pszText != nullptr && request.item.cchTextMax > 0) {
      const size_t count = std::min(text.size(), static_cast<size_t>(request.item.cchTextMax) - 1);
      text.copy(request.item.pszText, count);
      request.item.pszText[count] = u'\0';
    }
    return;
  }
  if (report.code == LVN_KEYDOWN) {
    // The virtual key code goes into `item` here, as this notification names no row.
    report.item = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
    return;
  }
  if (report.code == LVN_ODCACHEHINT) {
    const auto& hint = *reinterpret_cast<const NMLVCACHEHINT*>(lParam);
    report.item = hint.iFrom;
    report.last = hint.iTo;
    return;
  }
  const auto& notification = *reinterpret_cast<const NMLISTVIEW*>(lParam);
  report.item = notification.iItem;
  report.subItem = notification.iSubItem;
  report.newState = notification.uNewState;
  report.oldState = notification.uOldState;
}

// The casts keep the low 16 bits, so a negative coordinate, for a point left of or above the
// control, survives the packing.
void Press(HWND control, int x, int y) {
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void Move(HWND control, int x, int y) {
  SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// No button flag is passed, since the button is already up when this message arrives.
void Release(HWND control, int x, int y) {
  SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

}  // namespace comctltest
