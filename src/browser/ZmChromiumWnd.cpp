#include "browser/ZmChromiumWnd.h"

#include <optional>

#include "remotecontent/EmbeddedBrowserAddress.h"
#include "win32/Messages.h"

namespace {

constexpr char16_t kReloadPageFunction[] = u"ReloadPage";

}  // namespace

ZmChromiumWnd::ZmChromiumWnd(const CefWindowParams& params) : CefWindowOwner(params) {}

ZmChromiumWnd::~ZmChromiumWnd() = default;

LRESULT ZmChromiumWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  const LRESULT hooked = WindowProcHook(m_hWnd, message, wParam, handled);
  if (handled) {
    return hooked;
  }
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  if (message == WM_DESTROY) {
    delete this;
  }
  return result;
}

// An element's address is stored already resolved, so the window's own retry and "ReloadPage" load the same
// address again rather than build a new one.
void ZmChromiumWnd::Navigate(const std::u16string& url) {
  const std::optional<std::u16string> address = ResolveEmbeddedBrowserAddress(url);
  if (!address) {
    return;
  }
  SetPendingAddress(NamesIpmElement(url));
  CefWindowOwner::Navigate(*address);
}

void ZmChromiumWnd::GetFunctionNames(std::vector<std::u16string>& names) { names.emplace_back(kReloadPageFunction); }

bool ZmChromiumWnd::ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>&,
                                    const CefRefPtr<CefListValue>&) {
  if (name == kReloadPageFunction) {
    Navigate(GetUrl());
  }
  return false;
}
