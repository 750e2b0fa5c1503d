#pragma once

// The host's side of one ActiveX control: the control object and its automation interface, kept by the
// window that shows the control.

#include <cstdarg>

#include "com/ComPtr.h"
#include "com/Dispatch.h"

class COleControlSite {
 public:
  explicit COleControlSite(com::ComPtr<IDispatch> dispatch) : dispatch_(std::move(dispatch)) {}

  IDispatch* GetDispatch() const { return dispatch_.Get(); }

  // Calls the member with the arguments read from `arguments` by `parameterInfo` (VTS_ codes) and
  // stores the result converted to `returnType` at `returnValue` (VT_BSTR into a CString, VT_BOOL into a
  // BOOL, VT_I4 into a LONG ...). Throws COleDispatchException when the control raises an exception,
  // COleException for any other failure.
  void InvokeHelperV(DISPID member, WORD flags, VARTYPE returnType, void* returnValue, const BYTE* parameterInfo,
                     va_list arguments);

 private:
  com::ComPtr<IDispatch> dispatch_;
};
