/*
 * Puts an HTML-drawn frame on a window that another library owns, by swapping its window
 * procedure. Subclass stores the old procedure, starts the HTML engine on the window and loads the
 * page. From then on a message runs through ViewerWindowProc to OnViewerMessage, where the engine
 * sees it first, the frame's own cases come next and the old procedure gets what is left. The
 * current skin and the old procedure are process-wide atomics, since a window procedure receives
 * no object. GiveBack undoes the swap before it asks the window to close.
 */
#include "tools/remoteassistance/VncSHtmlSubclasser.h"

#include <atomic>
#include <string>
#include <string_view>
#include <tuple>

#include "hlengine/WindowApi.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/IsPointInElement.h"
#include "htmlui/resources/UiResourceModules.h"
#include "tools/remoteassistance/RemoteAssistanceHost.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr char16_t kViewerPage[] = u"IDR_HTM_PAGE_REMOTE_ASSISTANCE_VNC";
constexpr char16_t kMaximizeRestore[] = u"maximize_restore";
constexpr char kImage[] = "image";
constexpr char16_t kMaximizeImage[] = u"maximize";
constexpr char16_t kRestoreImage[] = u"restore";
constexpr int32_t kLookAtViewerNotice = 1;
constexpr UINT kLookAtViewerText = 531;
// Information icon, set foreground, topmost.
constexpr UINT kLookAtViewerBox = 0x50040;
// Command codes are cut to their low 16 bits before they are posted, so 0x12345 would go out as
// 0x2345.
constexpr WPARAM kCommandCodeMask = 0xFFFF;

std::atomic<VncSHtmlSubclasser*> g_instance = nullptr;
// The library's own procedure of the viewer window taken over last.
std::atomic<WNDPROC> g_previousProcedure = nullptr;

LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // One read into a local, so the test and the call use the same value. While no procedure is
  // stored, the system default answers.
  const WNDPROC previous = g_previousProcedure;
  return previous != nullptr ? CallWindowProcW(previous, window, message, wParam, lParam)
                             : DefWindowProcW(window, message, wParam, lParam);
}

// The window code a resize border gives, with the corners taking what lies near them.
LRESULT BorderCode(LONG left, LONG right, LONG top, LONG bottom) {
  // The arguments are distances to the four edges. The 5-pixel border picks an edge first, then
  // the 15-pixel corner range turns that edge into a corner: left 3 and top 10 give HTLEFT, then
  // HTTOPLEFT. With left 10 and top 10 no edge was picked, so the code stays HTNOWHERE and the
  // point does not resize.
  LRESULT code = HTNOWHERE;
  if (left <= VncSHtmlSubclasser::kBorder) {
    code = HTLEFT;
  }
  if (right <= VncSHtmlSubclasser::kBorder) {
    code = HTRIGHT;
  }
  if (bottom <= VncSHtmlSubclasser::kBorder) {
    code = HTBOTTOM;
  }
  if (top <= VncSHtmlSubclasser::kBorder) {
    code = HTTOP;
  }
  if (top <= VncSHtmlSubclasser::kCorner) {
    code = code == HTLEFT ? HTTOPLEFT : code == HTRIGHT ? HTTOPRIGHT : code;
  } else if (bottom <= VncSHtmlSubclasser::kCorner) {
    code = code == HTLEFT ? HTBOTTOMLEFT : code == HTRIGHT ? HTBOTTOMRIGHT : code;
  }
  if (left <= VncSHtmlSubclasser::kCorner) {
    code = code == HTTOP ? HTTOPLEFT : code == HTBOTTOM ? HTBOTTOMLEFT : code;
  } else if (right <= VncSHtmlSubclasser::kCorner) {
    code = code == HTTOP ? HTTOPRIGHT : code == HTBOTTOM ? HTBOTTOMRIGHT : code;
  }
  return code;
}

}  // namespace

VncSHtmlSubclasser::VncSHtmlSubclasser(RemoteAssistanceHost& host) : host_(host) { g_instance = this; }

VncSHtmlSubclasser::~VncSHtmlSubclasser() {
  VncSHtmlSubclasser* self = this;
  // Clears the global only if it still names this object, so a skin made later stays registered.
  // The exchange may write to its first argument, hence the local copy.
  g_instance.compare_exchange_strong(self, nullptr);
}

VncSHtmlSubclasser* VncSHtmlSubclasser::Instance() { return g_instance; }

void VncSHtmlSubclasser::OnViewerCreated(HWND* viewer) {
  if (viewer != nullptr && *viewer != nullptr) {
    Subclass(*viewer);
  }
}

int32_t VncSHtmlSubclasser::OnViewerNotice(HWND* viewer, int32_t kind) {
  if (kind != kLookAtViewerNotice) {
    return -1;
  }
  return host_.ShowMessage(htmlui::LanguageString(kLookAtViewerText), kLookAtViewerBox,
                           viewer != nullptr ? *viewer : nullptr);
}

void VncSHtmlSubclasser::Subclass(HWND viewer) {
  // Both values must be set before the swap: ViewerWindowProc compares them with the window to
  // decide whether a message belongs to the skin.
  viewer_ = viewer;
  g_instance = this;
  g_previousProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&VncSHtmlSubclasser::ViewerWindowProc)));
  BOOL handled = FALSE;
  // The window already exists and its real WM_CREATE has passed, so the engine is handed one here.
  // This must come before the page is loaded.
  HTMLayoutProcND(viewer, WM_CREATE, 0, 0, &handled);
  AttachHtml(kViewerPage, nullptr, false, nullptr);
  // The engine lays the page out on a change of size: one pixel smaller, then back.
  RECT rect{};
  GetWindowRect(viewer, &rect);
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  MoveWindow(viewer, rect.left + 1, rect.top + 1, width - 2, height - 2, TRUE);
  MoveWindow(viewer, rect.left, rect.top, width, height, TRUE);
}

bool VncSHtmlSubclasser::HandleHtmlCommand(ZmHtm_Command& command) {
  // A command without a verb, or with one not listed below, returns false and stays unhandled. The
  // window commands are posted, so the viewer acts on them after this handler has returned.
  const std::u16string* word = command.GetVerb();
  if (word == nullptr) {
    return false;
  }
  const std::u16string& verb = *word;
  const ViewerCommandCodes& codes = RemoteAssistanceCommandCodes();
  if (verb == u"minimize") {
    PostMessageW(viewer_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (verb == u"maximize_restore") {
    ToggleMaximize();
  } else if (verb == u"close") {
    GiveBack();
  } else if (verb == u"ra_fullscreen") {
    PostMessageW(viewer_, WM_SYSCOMMAND, codes.fullScreen & kCommandCodeMask, 0);
  } else if (verb == u"ra_filetransfer") {
    PostMessageW(viewer_, WM_SYSCOMMAND, codes.fileTransfer & kCommandCodeMask, 0);
  } else if (verb == u"ra_ctrlaltdel") {
    PostMessageW(viewer_, WM_SYSCOMMAND, codes.ctrlAltDel & kCommandCodeMask, 0);
  } else {
    return false;
  }
  return true;
}

// The library's procedure closes its window itself and sees every message from now on. The HTML engine leaves the
// window now: it would never hear of the window's end and would outlive it.
void VncSHtmlSubclasser::GiveBack() {
  // The old procedure goes back first, so the WM_CLOSE posted last reaches the library and not the
  // skin. The WM_DESTROY in between is a direct call into the engine; the window itself is still
  // alive then.
  SetWindowLongPtrW(viewer_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WNDPROC(g_previousProcedure)));
  BOOL handled = FALSE;
  HTMLayoutProcND(viewer_, WM_DESTROY, 0, 0, &handled);
  PostMessageW(viewer_, WM_CLOSE, 0, 0);
}

void VncSHtmlSubclasser::ToggleMaximize() const {
  PostMessageW(viewer_, WM_SYSCOMMAND, IsZoomed(viewer_) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

LRESULT VncSHtmlSubclasser::ViewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  VncSHtmlSubclasser* skin = g_instance;
  // Messages of a window other than the current viewer pass the skin by.
  if (skin == nullptr || skin->viewer_ != window) {
    return CallPrevious(window, message, wParam, lParam);
  }
  return skin->OnViewerMessage(window, message, wParam, lParam);
}

LRESULT VncSHtmlSubclasser::OnViewerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL engineHandled = FALSE;
  // The engine's handled flag decides at the end whether the library's procedure runs, except in
  // the cases that return early or set the flag themselves.
  LRESULT result = HTMLayoutProcND(window, message, wParam, lParam, &engineHandled);
  bool handled = engineHandled != FALSE;
  switch (message) {
    case WM_ACTIVATE:
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize.x = kMinimumWidth;
      limits->ptMinTrackSize.y = kMinimumHeight;
      // Returning here keeps later handling from replacing the minimum of 400 by 200.
      return 0;
    }
    case WM_WINDOWPOSCHANGED:
      // Keeps the button's image right however the window was maximized or restored, not only
      // after a click on the button.
      ShowMaximizeImage(IsZoomed(window) != FALSE);
      break;
    // Answering 0 makes the client area cover the whole window, so the page can draw where the
    // standard frame would be; the paint message is dropped so that no standard frame appears.
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
      return 0;
    case WM_NCHITTEST:
      // Replaces the engine's answer and flag. A false flag sends the message on to the library's
      // procedure.
      std::tie(result, handled) = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_NCLBUTTONDBLCLK:
      OnCaptionDoubleClick();
      // The double click ends here; passed on, the default handling could toggle the window a
      // second time.
      return result;
    default:
      break;
  }
  if (!handled) {
    return CallPrevious(window, message, wParam, lParam);
  }
  // The library keeps its screen fitted and its keyboard focus even when the page took these.
  if (message == WM_SIZE || message == WM_SETFOCUS) {
    return CallPrevious(window, message, wParam, lParam);
  }
  return result;
}

void VncSHtmlSubclasser::OnCaptionDoubleClick() {
  htmlayout::dom::element button = GetElementW(kMaximizeRestore);
  const char16_t* image = button.is_valid() ? button.get_attribute(kImage) : nullptr;
  if (image == nullptr) {
    return;
  }
  // The image names what the button would do next, so "maximize" means the window is not maximized
  // now. Without the button or its image nothing happens.
  const bool maximize = std::u16string_view(image) == kMaximizeImage;
  ShowWindow(viewer_, maximize ? SW_MAXIMIZE : SW_SHOWNORMAL);
  ShowMaximizeImage(maximize);
}

void VncSHtmlSubclasser::ShowMaximizeImage(bool maximized) {
  htmlayout::dom::element button = GetElementW(kMaximizeRestore);
  if (button.is_valid()) {
    button.set_attribute(kImage, maximized ? kRestoreImage : kMaximizeImage);
    button.update();
  }
}

std::pair<LRESULT, bool> VncSHtmlSubclasser::HitTest(int x, int y) const {
  RECT rect{};
  GetWindowRect(viewer_, &rect);
  // The border is tested before the page, so the edge resizes even where content lies under it; a
  // maximized window has no resizing edge. For a window from 100,100 to 900,700 the point 103,400
  // is 3 from the left and gives HTLEFT.
  if (!IsZoomed(viewer_)) {
    const LRESULT code = BorderCode(x - rect.left, rect.right - x, y - rect.top, rect.bottom - y);
    if (code != HTNOWHERE) {
      return {code, true};
    }
  }
  const int inX = x - rect.left;
  const int inY = y - rect.top;
  if (IsInElement(u"dlg_content", inX, inY)) {
    return {HTCLIENT, true};
  }
  // The three buttons lie out of the drag area, otherwise a press on them would move the window
  // instead of reaching the page.
  if (IsInElement(u"caption", inX, inY) && !IsInElement(kMaximizeRestore, inX, inY) &&
      !IsInElement(u"minimize", inX, inY) && !IsInElement(u"close", inX, inY)) {
    return {HTCAPTION, true};
  }
  return {HTNOWHERE, false};
}

bool VncSHtmlSubclasser::IsInElement(const char16_t* id, int x, int y) const {
  const htmlayout::dom::element element = GetElementW(id);
  return element.is_valid() && IsPointInElement(element, x, y);
}
