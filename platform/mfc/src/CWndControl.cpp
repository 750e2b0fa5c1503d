/*
 * Hosts COM controls in a CWnd: creation subclasses the control's window and keeps a
 * COleControlSite, and the method and property helpers forward their variable arguments to that
 * site. AfxEnableControlContainer has to run before CreateControl, which otherwise refuses.
 * Without a site the helpers throw instead of calling.
 */
#include <atomic>

#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ControlWindow.h"
#include "mfc/AfxOle.h"
#include "mfc/CWnd.h"
#include "mfc/OleExceptions.h"

namespace {

std::atomic<bool> g_containerEnabled{false};

}  // namespace

BOOL AfxOleInit() { return SUCCEEDED(OleInitialize(nullptr)) ? TRUE : FALSE; }

void AfxEnableControlContainer() { g_containerEnabled = true; }

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         CFile* persist, BOOL, BSTR licenseKey) {
  // Stored state or a licence key is refused rather than ignored, and a CWnd that already has a
  // window cannot take a control.
  if (!g_containerEnabled || m_hWnd || persist || licenseKey) {
    return FALSE;
  }
  com::ComPtr<IUnknown> control;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                              control.PutVoid()))) {
    return FALSE;
  }
  com::ComPtr<IDispatch> dispatch;
  com::ComPtr<IZmControlWindow> windowing;
  if (FAILED(control->QueryInterface(IID_IDispatch, dispatch.PutVoid())) ||
      FAILED(control->QueryInterface(IID_IZmControlWindow, windowing.PutVoid()))) {
    return FALSE;
  }
  HWND window = nullptr;
  // Subclassed, not only attached: the object then sees the control's messages and its window's end.
  if (FAILED(windowing->CreateControlWindow(parent ? parent->m_hWnd : nullptr, &rect, id, style, &window)) ||
      !SubclassWindow(window)) {
    return FALSE;
  }
  if (windowName) {
    ::SetWindowTextW(window, windowName);
  }
  // Set last, so a failed creation leaves a new CWnd without a site and a later InvokeHelper
  // throws E_UNEXPECTED.
  controlSite_ = std::make_unique<COleControlSite>(std::move(dispatch));
  return TRUE;
}

void CWnd::InvokeHelper(DISPID member, WORD flags, VARTYPE returnType, void* returnValue, const BYTE* parameterInfo,
                        ...) {
  if (!controlSite_) {
    AfxThrowOleException(E_UNEXPECTED);
  }
  va_list arguments;
  va_start(arguments, parameterInfo);
  // A va_list has no destructor: va_end has to run here before an exception leaves the function.
  try {
    controlSite_->InvokeHelperV(member, flags, returnType, returnValue, parameterInfo, arguments);
  } catch (...) {
    va_end(arguments);
    throw;
  }
  va_end(arguments);
}

// The type is a UINT because va_start must not name a parameter that default promotion widens, as
// it would a 16-bit VARTYPE.
void CWnd::SetProperty(DISPID member, UINT type, ...) {
  if (!controlSite_) {
    AfxThrowOleException(E_UNEXPECTED);
  }
  const BYTE parameterInfo[] = {static_cast<BYTE>(type), 0};
  va_list arguments;
  va_start(arguments, type);
  try {
    controlSite_->InvokeHelperV(member, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parameterInfo, arguments);
  } catch (...) {
    va_end(arguments);
    throw;
  }
  va_end(arguments);
}

void CWnd::GetProperty(DISPID member, VARTYPE type, void* value) {
  InvokeHelper(member, DISPATCH_PROPERTYGET, type, value, nullptr);
}
