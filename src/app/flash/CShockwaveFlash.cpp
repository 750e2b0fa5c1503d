/*
 * Hosts the Flash player control, but only after the version of its registered server file has
 * passed a check. Create makes the control and then puts PlayerProcedure in front of the window's
 * own procedure; the originals sit in one map keyed by window, filled by Subclass and emptied
 * entry by entry on WM_DESTROY. The remaining members turn into automation calls by dispatch
 * number, so they need a created control.
 */
#include "app/flash/CShockwaveFlash.h"

#include <map>
#include <new>
#include <string>

#include "app/flash/FindComServerPath.h"
#include "app/flash/GetFileVersion.h"
#include "crt/ErrorCodes.h"
#include "mfc/AfxOle.h"

namespace {

constexpr DISPID kFlashVersion = 0x84;
constexpr DISPID kMovie = 0x66;
constexpr DISPID kPlay = 0x70;
constexpr DISPID kBackgroundColor = 0x8C;
constexpr DISPID kSetVariable = 0x97;
// The most significant version word of the last player version the movies do not run in (7.65535).
constexpr DWORD kLastUnusableVersion = 0x7FFFF;

// The players' original window procedures by window. Windows live on the UI thread only.
std::map<HWND, WNDPROC>& OriginalProcedures() {
  static std::map<HWND, WNDPROC> procedures;
  return procedures;
}

LRESULT PlayerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& procedures = OriginalProcedures();
  const auto found = procedures.find(window);
  if (found == procedures.end()) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Copied out because the erase below invalidates the iterator, while WM_DESTROY must still reach
  // the original procedure.
  const WNDPROC original = found->second;
  // Swallowed here, the press never reaches the player, which would answer it with its context
  // menu.
  if (message == WM_RBUTTONDOWN) {
    return 0;
  }
  if (message == WM_DESTROY) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    procedures.erase(found);
  }
  return CallWindowProcW(original, window, message, wParam, lParam);
}

}  // namespace

bool IsFlashControlUsable() {
  std::u16string server;
  DWORD mostSignificant = 0;
  DWORD leastSignificant = 0;
  // The order matters: the path must be filled in before its version is read. The major version is
  // the high word, so 8.0 gives 0x80000 and passes, while 7.5 gives 0x70005 and fails.
  return FindComServerPath(CShockwaveFlash::kClassId, server) &&
         GetFileVersion(server.c_str(), mostSignificant, leastSignificant) == ERROR_SUCCESS &&
         mostSignificant > kLastUnusableVersion;
}

BOOL CShockwaveFlash::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!IsFlashControlUsable() || !CreateControl(kClassId, windowName, style, rect, parent, id)) {
    return FALSE;
  }
  try {
    Subclass();
  } catch (const std::bad_alloc&) {
    // ownsItself_ is still false here, so PostNcDestroy leaves the object alone and the caller
    // that sees FALSE still owns it.
    CWnd::DestroyWindow();
    return FALSE;
  }
  ownsItself_ = true;
  return TRUE;
}

void CShockwaveFlash::Subclass() {
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC));
  // Stored before the procedure is swapped: an insertion that throws leaves the window untouched,
  // and PlayerProcedure finds its original from the first message on.
  OriginalProcedures()[m_hWnd] = original;
  SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlayerProcedure));
}

bool CShockwaveFlash::IsSubclassed(HWND window) { return OriginalProcedures().contains(window); }

void CShockwaveFlash::PostNcDestroy() {
  if (ownsItself_) {
    delete this;
  }
}

long CShockwaveFlash::FlashVersion() {
  LONG version = 0;
  InvokeHelper(kFlashVersion, DISPATCH_METHOD, VT_I4, &version, nullptr);
  return version;
}

void CShockwaveFlash::SetMovie(LPCTSTR movie) { SetProperty(kMovie, VT_BSTR, movie); }

void CShockwaveFlash::Play() { InvokeHelper(kPlay, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

void CShockwaveFlash::SetBackgroundColor(LPCTSTR colour) { SetProperty(kBackgroundColor, VT_BSTR, colour); }

void CShockwaveFlash::SetVariable(LPCTSTR name, LPCTSTR value) {
  // The two literals join into one parameter list, which tells InvokeHelper to read two strings
  // from the variable arguments.
  static const BYTE twoTexts[] = VTS_BSTR VTS_BSTR;
  InvokeHelper(kSetVariable, DISPATCH_METHOD, VT_EMPTY, nullptr, twoTexts, name, value);
}
