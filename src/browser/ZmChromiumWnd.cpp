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
  WindowProcHook(m_hWnd, message);
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  if (message == WM_DESTROY) {
    delete this;
  }
  return result;
}

void ZmChromiumWnd::Navigate(const std::u16string& url) {
  if (const std::optional<std::u16string> address = ResolveEmbeddedBrowserAddress(url)) {
    CefWindowOwner::Navigate(*address);
  }
}

void ZmChromiumWnd::GetFunctionNames(std::vector<std::u16string>& names) { names.emplace_back(kReloadPageFunction); }

bool ZmChromiumWnd::ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>&,
                                    const CefRefPtr<CefListValue>&) {
  if (name != kReloadPageFunction) {
    return false;
  }
  Navigate(GetUrl());
  return true;
}
