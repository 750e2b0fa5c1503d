#pragma once

// The common class of the web-content windows: a framework window that owns an embedded browser. The window
// object belongs to its window and goes with it.

#include <string>
#include <vector>

#include "browser/CefWindowOwner.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"
#include "mfc/CWnd.h"
#include "webview/CefValues.h"

class ZmChromiumWnd : public CWnd, public CefWindowOwner {
 public:
  explicit ZmChromiumWnd(const CefWindowParams& params);
  ~ZmChromiumWnd() override;

  // The framework's window and the owner's browser are both made by a Create.
  using CefWindowOwner::Create;
  using CWnd::Create;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Digits (or nothing) name a remote-content element, shown at its https request address; a web address is
  // shown as it is. Anything else shows nothing.
  void Navigate(const std::u16string& url) override;

  // The page's script bridge: the functions of the bridge table, which every web-content window answers.
  // Derived windows add theirs and hand every other name here.
  void GetFunctionNames(std::vector<std::u16string>& names) override;
  // True when a function of the table ran; its results go into `results` by index. "ReloadPage" shows the
  // window's address again and answers false, as every name the table does not hold.
  bool ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                       const CefRefPtr<CefListValue>& results) override;
};
