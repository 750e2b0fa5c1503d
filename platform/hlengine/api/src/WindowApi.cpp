/*
 * Connects a window to its engine host. Window messages enter through HTMLayoutProcND, which finds
 * the host by window handle and passes the message to Dispatch; from there it becomes mouse or key
 * input, a timer tick, a size notice, a repaint or the delivery of something posted earlier. The
 * exported functions reach the same host, by window or by element, to load pages, set styles,
 * attach window handlers and request or supply data. Data requests resolve their URL against the
 * document's base before asking the fetcher.
 */
#include "hlengine/WindowApi.h"

#include <string_view>

#include "BehaviorAttacher.h"
#include "Dispatch.h"
#include "DrawRequests.h"
#include "EngineHost.h"
#include "Handles.h"
#include "ThreadCheck.h"
#include "crt/Utf.h"
#include "gdi/Gdi.h"
#include "hlengine/Element.h"
#include "hlengine/ElementRef.h"
#include "win32/MessageQueue.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

using hlengine::EngineHost;

namespace {

constexpr UINT MK_SHIFT_FLAG = 0x0004;
constexpr UINT MK_CONTROL_FLAG = 0x0008;

std::string_view Bytes(LPCBYTE data, UINT size) {
  return data ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
}

// The coordinates are signed: with the mouse captured, a point left of the window has a negative
// x, and a low word of 0xFFFB gives -5.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// A mouse message's wParam has flags for Control and Shift but none for Alt, so Alt alone is taken
// from the state that HandleKey keeps up to date through TrackModifier.
UINT KeyboardStatesOf(WPARAM wParam, EngineHost& host) {
  UINT states = host.Input().KeyboardStates() & ALT_KEY_PRESSED;
  if (wParam & MK_CONTROL_FLAG) {
    states |= CONTROL_KEY_PRESSED;
  }
  if (wParam & MK_SHIFT_FLAG) {
    states |= SHIFT_KEY_PRESSED;
  }
  return states;
}

// Translates button and move messages into an engine command plus the button concerned. It is also
// Dispatch's fallback, so a message not listed here returns false and stays unhandled.
bool HandleMouse(EngineHost& host, UINT msg, WPARAM wParam, LPARAM lParam) {
  UINT command = MOUSE_MOVE;
  UINT buttons = 0;
  switch (msg) {
    case WM_MOUSEMOVE:
      command = MOUSE_MOVE;
      break;
    case WM_LBUTTONDOWN:
      command = MOUSE_DOWN;
      buttons = MAIN_MOUSE_BUTTON;
      break;
    case WM_LBUTTONUP:
      command = MOUSE_UP;
      buttons = MAIN_MOUSE_BUTTON;
      break;
    case WM_LBUTTONDBLCLK:
      command = MOUSE_DCLICK;
      buttons = MAIN_MOUSE_BUTTON;
      break;
    case WM_RBUTTONDOWN:
      command = MOUSE_DOWN;
      buttons = PROP_MOUSE_BUTTON;
      break;
    case WM_RBUTTONUP:
      command = MOUSE_UP;
      buttons = PROP_MOUSE_BUTTON;
      break;
    case WM_MBUTTONDOWN:
      command = MOUSE_DOWN;
      buttons = MIDDLE_MOUSE_BUTTON;
      break;
    case WM_MBUTTONUP:
      command = MOUSE_UP;
      buttons = MIDDLE_MOUSE_BUTTON;
      break;
    default:
      return false;
  }
  host.Input().Mouse(command, PointOf(lParam), buttons, KeyboardStatesOf(wParam, host), nullptr);
  return true;
}

bool HandleWheel(EngineHost& host, WPARAM wParam, LPARAM lParam) {
  POINT point = PointOf(lParam);
  // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates, so they are
  // converted before use.
  ScreenToClient(host.Window(), &point);
  // The high word is a signed distance and the low word holds the key flags: 0xFF880008 means -120
  // with Control held.
  const auto delta = static_cast<SHORT>(HIWORD(wParam));
  host.Input().Mouse(MOUSE_WHEEL, point, 0, KeyboardStatesOf(LOWORD(wParam), host), nullptr, delta);
  return true;
}

bool HandleKey(EngineHost& host, UINT msg, WPARAM wParam) {
  const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
  // For WM_CHAR, wParam is a character code and not a virtual key, so it must not reach the
  // modifier tracking. For the others the tracking comes before Key, so that the states passed
  // along already include this very key press or release.
  if (msg != WM_CHAR) {
    host.Input().TrackModifier(static_cast<UINT>(wParam), down);
  }
  const UINT command = msg == WM_CHAR ? KEY_CHAR : (down ? KEY_DOWN : KEY_UP);
  return host.Input().Key(command, static_cast<UINT>(wParam), host.Input().KeyboardStates());
}

// Window handlers hear of the new size before the handlers on the root element; with no root,
// neither is called.
void NotifySize(EngineHost& host) {
  hlengine::Element* root = host.Doc().Root();
  if (!root) {
    return;
  }
  hlengine::CallSlots(host.WindowHandlers(), hlengine::ToHandle(root), HANDLE_SIZE, nullptr);
  hlengine::CallHandlers(*root, HANDLE_SIZE, nullptr);
}

// The page itself is drawn by the renderer into the window's picture, its handlers' layers with it
// (DrawEvents.h); the window's own painting has nothing left to draw.
// What was invalidated is drawn again, with what the handlers draw over it now.
void Repaint(EngineHost& host, HWND hwnd) {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint are needed although nothing is drawn between them: they validate the
  // window's update region, without which WM_PAINT would keep coming.
  BeginPaint(hwnd, &paint);
  if (hlengine::Element* root = host.Doc().Root()) {
    root->RequestUpdate(false);
  }
  host.Attacher().PlaceControls();
  EndPaint(hwnd, &paint);
}

// Returns whether the message counts as handled. The engine's own messages are compared first, and
// their lParam goes to the matching delivery function; only then do the standard window messages
// get their turn.
bool Dispatch(EngineHost& host, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == EngineHost::PostedEventMessage()) {
    host.DeliverPosted(lParam);
    return true;
  }
  if (msg == hlengine::BehaviorAttacher::PlacementMessage()) {
    host.Attacher().PlaceAsked();
    return true;
  }
  if (msg == hlengine::DrawRequestMessage()) {
    hlengine::DeliverDrawRequest(lParam);
    return true;
  }
  if (msg == hlengine::HttpDownloads::FinishedMessage()) {
    host.DeliverDownload(lParam);
    return true;
  }
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
      return HandleKey(host, msg, wParam);
    case WM_MOUSEWHEEL:
      return HandleWheel(host, wParam, lParam);
    case WM_TIMER:
      return host.Timers().Tick(wParam);
    case WM_SIZE:
      NotifySize(host);
      // Reported as unhandled, so the window's own procedure can still act on the new size.
      return false;
    case WM_PAINT:
      Repaint(host, hwnd);
      return true;
    default:
      return HandleMouse(host, msg, wParam, lParam);
  }
}

}  // namespace

// The return value is 0 in every case; whether the engine used the message is told only through
// pbHandled, which may be null. Creation and destruction just set up or drop the host and stay
// unhandled, so the caller goes on with its own processing.
LRESULT HTMLayoutProcND(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, BOOL* pbHandled) {
  hlengine::ExpectWindowThread(hwnd);
  const hlengine::MessageFrame frame;
  bool handled = false;
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) {
    EngineHost::DestroyForWindow(hwnd);
  } else if (msg == WM_CREATE) {
    EngineHost::ForWindow(hwnd);
  } else if (EngineHost* host = EngineHost::FindForWindow(hwnd)) {
    hlengine::DispatchScope scope;
    handled = Dispatch(*host, hwnd, msg, wParam, lParam);
  }
  if (pbHandled) {
    *pbHandled = handled ? TRUE : FALSE;
  }
  return 0;
}

void HTMLayoutSetCallback(HWND hwnd, LPHTMLAYOUT_NOTIFY cb, LPVOID cbParam) {
  hlengine::ExpectWindowThread(hwnd);
  if (EngineHost* host = EngineHost::ForWindow(hwnd)) {
    host->SetCallback(cb, cbParam);
  }
}

HLDOM_RESULT HTMLayoutWindowAttachEventHandler(HWND hwnd, LPELEMENT_EVENT_PROC proc, LPVOID tag, UINT subscription) {
  hlengine::ExpectWindowThread(hwnd);
  EngineHost* host = EngineHost::ForWindow(hwnd);
  if (!host) {
    return HLDOM_INVALID_HWND;
  }
  if (!proc) {
    return HLDOM_INVALID_PARAMETER;
  }
  hlengine::EventHandlerSlot slot;
  slot.procedure = reinterpret_cast<hlengine::HandlerProcedure>(proc);
  slot.tag = tag;
  slot.subscription = subscription;
  auto& handlers = host->WindowHandlers();
  // Inserted at the front, so the newest handler comes first in the list. The same procedure and
  // tag may be attached twice and then take two slots.
  handlers.insert(handlers.begin(), slot);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutWindowDetachEventHandler(HWND hwnd, LPELEMENT_EVENT_PROC proc, LPVOID tag) {
  hlengine::ExpectWindowThread(hwnd);
  EngineHost* host = EngineHost::FindForWindow(hwnd);
  if (!host) {
    return HLDOM_INVALID_HWND;
  }
  auto& handlers = host->WindowHandlers();
  // Procedure and tag must both match. Only the first match is removed, which is the latest
  // attached, so a handler attached twice needs two detach calls. Returning right after erase also
  // avoids using the iterator it invalidated.
  for (auto at = handlers.begin(); at != handlers.end(); ++at) {
    if (at->procedure != reinterpret_cast<hlengine::HandlerProcedure>(proc) || at->tag != tag) {
      continue;
    }
    handlers.erase(at);
    return HLDOM_OK;
  }
  return HLDOM_OK_NOT_HANDLED;
}

BOOL HTMLayoutLoadHtml(HWND hwnd, LPCBYTE html, UINT htmlSize) {
  return HTMLayoutLoadHtmlEx(hwnd, html, htmlSize, nullptr);
}

BOOL HTMLayoutLoadHtmlEx(HWND hwnd, LPCBYTE html, UINT htmlSize, LPCWSTR baseUrl) {
  hlengine::ExpectWindowThread(hwnd);
  EngineHost* host = EngineHost::ForWindow(hwnd);
  // Null markup is accepted only with size 0, which loads an empty page.
  if (!host || (!html && htmlSize)) {
    return FALSE;
  }
  host->LoadPage(Bytes(html, htmlSize), baseUrl ? std::u16string_view(baseUrl) : std::u16string_view());
  return TRUE;
}

BOOL HTMLayoutSetCSS(HWND hwnd, LPCBYTE utf8, UINT numBytes, LPCWSTR baseUrl, LPCWSTR mediaType) {
  hlengine::ExpectWindowThread(hwnd);
  EngineHost* host = EngineHost::ForWindow(hwnd);
  if (!host || (!utf8 && numBytes)) {
    return FALSE;
  }
  // The media type is set before the sheet is handed over; a null one leaves the current type as
  // it is.
  if (mediaType) {
    host->Doc().SetMediaType(crt::Utf16ToUtf8(mediaType));
  }
  host->Doc().SetHostStyleSheet(Bytes(utf8, numBytes), baseUrl ? std::u16string_view(baseUrl) : std::u16string_view());
  if (hlengine::Element* root = host->Doc().Root()) {
    // Goes over the existing tree again, since the new sheet is set after its elements were last
    // looked at for behaviours.
    host->Attacher().AttachWithin(*root);
  }
  return TRUE;
}

BOOL HTMLayoutSetOption(HWND hwnd, UINT option, UINT /*value*/) {
  return hwnd && option >= HTMLAYOUT_SMOOTH_SCROLL && option <= HTMLAYOUT_FONT_SMOOTHING ? TRUE : FALSE;
}

// Data takes one of two ways: if the host is being asked for this URL right now, Answer hands it
// to that open request; otherwise it completes a request left pending earlier.
BOOL HTMLayoutDataReady(HWND hwnd, LPCWSTR uri, LPCBYTE data, DWORD dataLength) {
  hlengine::ExpectWindowThread(hwnd);
  EngineHost* host = EngineHost::FindForWindow(hwnd);
  if (!host || !uri || (!data && dataLength)) {
    return FALSE;
  }
  hlengine::DispatchScope scope;
  std::string bytes(Bytes(data, dataLength));
  // Passed as a copy, so that bytes is still whole for CompletePending when Answer returns false.
  if (host->Fetcher().Answer(uri, bytes)) {
    return TRUE;
  }
  host->CompletePending(uri, std::move(bytes));
  return TRUE;
}

HLDOM_RESULT HTMLayoutRequestElementData(HELEMENT he, LPCWSTR url, UINT dataType, HELEMENT initiator) {
  if (const HLDOM_RESULT check = hlengine::CheckHandle(he)) {
    return check;
  }
  if (!url) {
    return HLDOM_INVALID_PARAMETER;
  }
  hlengine::Element& element = *hlengine::ToElement(he);
  EngineHost* host = EngineHost::Of(element);
  if (!host) {
    return HLDOM_INVALID_HWND;
  }
  const std::u16string absolute = hlengine::CombineUrl(host->Doc().BaseUrl(), url);
  hlengine::DispatchScope scope;
  // Fetch can call into the host, which may change the page, so the element is held until the work
  // after it is done.
  const hlengine::ElementRef held(element);
  const auto data = host->Fetcher().Fetch(absolute, dataType, &element, hlengine::ToElement(initiator));
  // An empty result is no error: the function still returns HLDOM_OK. Data that is there at once
  // is used here only for HTML requested on a frame element, and not if the element turned passive
  // during the fetch.
  if (data && !hlengine::IsPassive(element)) {
    static const hlengine::Name kFrame = hlengine::Name::Intern("frame");
    if (dataType == HLRT_DATA_HTML && element.Tag() == kFrame) {
      host->LoadFrame(element, *data, absolute);
    }
  }
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutHttpRequest(HELEMENT he, LPCWSTR url, UINT dataType, UINT /*requestType*/, LPVOID /*params*/,
                                  UINT /*nParams*/) {
  if (const HLDOM_RESULT check = hlengine::CheckHandle(he)) {
    return check;
  }
  if (!url) {
    return HLDOM_INVALID_PARAMETER;
  }
  hlengine::Element& element = *hlengine::ToElement(he);
  EngineHost* host = EngineHost::Of(element);
  if (!host) {
    return HLDOM_INVALID_HWND;
  }
  const std::u16string absolute = hlengine::CombineUrl(host->Doc().BaseUrl(), url);
  hlengine::DispatchScope scope;
  const hlengine::ElementRef held(element);
  // Handlers are called only when Fetch returns the data at once. They run inside this call, and
  // the data and uri pointers in the record refer to locals, so a handler that wants to keep them
  // has to copy.
  if (const auto data = host->Fetcher().Fetch(absolute, dataType, &element, nullptr);
      data && !hlengine::IsPassive(element)) {
    DATA_ARRIVED_PARAMS params;
    params.initiator = he;
    params.data = reinterpret_cast<LPCBYTE>(data->data());
    params.dataSize = static_cast<UINT>(data->size());
    params.dataType = dataType;
    params.status = 200;
    params.uri = absolute.c_str();
    hlengine::CallHandlers(element, HANDLE_DATA_ARRIVED, &params);
  }
  return HLDOM_OK;
}

BOOL HTMLayoutUpdateWindow(HWND hwnd) {
  hlengine::ExpectWindowThread(hwnd);
  if (!EngineHost::FindForWindow(hwnd)) {
    return FALSE;
  }
  UpdateWindow(hwnd);
  return TRUE;
}

LPCSTR HTMLayoutClassNameA() { return "HTMLayout"; }

LPCWSTR HTMLayoutClassNameW() { return u"HTMLayout"; }

void HTMLayoutSetDataLoader(HTMLAYOUT_DATA_LOADER* pDataLoader) {
  hlengine::ResourceFetcher::SetDataLoader(pDataLoader);
}
