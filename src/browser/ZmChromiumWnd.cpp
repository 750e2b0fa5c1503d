#include "browser/ZmChromiumWnd.h"

#include <optional>

#include "browser/bridge/JsBridgeFunctions.h"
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

// In the table's order, names ascending by character code.
void ZmChromiumWnd::GetFunctionNames(std::vector<std::u16string>& names) {
  for (const auto& entry : JsBridgeFunctions) {
    names.push_back(entry.first);
  }
}

bool ZmChromiumWnd::ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                                    const CefRefPtr<CefListValue>& results) {
  if (const auto function = JsBridgeFunctions.find(name); function != JsBridgeFunctions.end()) {
    function->second(arguments, results, *this);
    return true;
  }
  if (name == kReloadPageFunction) {
    Navigate(GetUrl());
  }
  return false;
}
