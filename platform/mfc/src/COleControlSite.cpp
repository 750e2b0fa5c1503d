/*
 * Calls a member of a control's IDispatch from a C-style argument list and hands back the result
 * as a plain C++ value. InvokeHelperV first checks the type codes, then packs the arguments into
 * VARIANTs, invokes, and finally converts the result into the caller's variable. Arguments owns
 * the packed values until the call has ended, on the throwing paths too. Failures leave as
 * exceptions: one kind carries the details the control supplied, the other just an HRESULT.
 */
#include "mfc/COleControlSite.h"

#include <cstring>
#include <vector>

#include "mfc/OleExceptions.h"

namespace {

bool IsArgumentType(BYTE type) {
  switch (type) {
    case VT_I2:
    case VT_UI1:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_VARIANT:
      return true;
    default:
      return false;
  }
}

// One argument (of a type IsArgumentType accepts) read from the list by its type code; the caller clears it.
VARIANT ReadArgument(BYTE type, va_list& arguments) {
  VARIANT argument;
  switch (type) {
    case VT_I2:
      argument.vt = VT_I2;
      // A SHORT is promoted to int when passed through "...", so it has to be read as int and
      // narrowed; VT_UI1 below follows the same rule.
      argument.iVal = static_cast<SHORT>(va_arg(arguments, int));
      break;
    case VT_UI1:
      argument.vt = VT_UI1;
      argument.bVal = static_cast<BYTE>(va_arg(arguments, int));
      break;
    case VT_I4:
      argument.vt = VT_I4;
      argument.lVal = va_arg(arguments, LONG);
      break;
    case VT_R4:
      argument.vt = VT_R4;
      // A float travels through "..." as a double, so reading it as float would be undefined.
      argument.fltVal = static_cast<float>(va_arg(arguments, double));
      break;
    case VT_R8:
      argument.vt = VT_R8;
      argument.dblVal = va_arg(arguments, double);
      break;
    case VT_BOOL:
      argument.vt = VT_BOOL;
      // BOOL and VARIANT_BOOL differ: any nonzero BOOL becomes VARIANT_TRUE, which is -1 and not
      // 1.
      argument.boolVal = va_arg(arguments, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_BSTR:
      argument.vt = VT_BSTR;
      // The argument gets its own BSTR, so VariantClear frees this copy and not the caller's
      // string.
      argument.bstrVal = SysAllocString(va_arg(arguments, LPCOLESTR));
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      argument.vt = type;
      argument.punkVal = va_arg(arguments, IUnknown*);
      // VariantClear releases the interface later, so a reference is added here to balance it. A
      // null pointer is passed on as it is.
      if (argument.punkVal) {
        argument.punkVal->AddRef();
      }
      break;
    case VT_VARIANT:
      if (const VARIANT* given = va_arg(arguments, const VARIANT*)) {
        VariantCopy(&argument, given);
      }
      break;
  }
  return argument;
}

// The type codes form a byte string ended by zero; a null pointer means that the member takes no
// arguments.
size_t ParameterCount(const BYTE* parameterInfo) {
  return parameterInfo ? std::strlen(reinterpret_cast<const char*>(parameterInfo)) : 0;
}

// An unknown type code is refused before any argument is read.
void CheckParameterInfo(const BYTE* parameterInfo) {
  // Checking everything up front means Arguments never meets a code that ReadArgument has no case
  // for, which would leave the list out of step for the values after it.
  for (size_t i = 0; i < ParameterCount(parameterInfo); ++i) {
    if (!IsArgumentType(parameterInfo[i])) {
      AfxThrowOleException(DISP_E_BADVARTYPE);
    }
  }
}

// Owns the arguments of one call, last first as DISPPARAMS wants them.
class Arguments {
 public:
  Arguments(const BYTE* parameterInfo, va_list& arguments) {
    const size_t count = ParameterCount(parameterInfo);
    values_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      // The first argument goes into the last slot: with three arguments, i = 0 fills index 2 and
      // i = 2 fills index 0. The list itself can only be read forwards.
      values_[count - 1 - i] = ReadArgument(parameterInfo[i], arguments);
    }
  }
  ~Arguments() {
    for (VARIANT& value : values_) {
      VariantClear(&value);
    }
  }
  // A copy would clear the same strings and release the same interfaces twice.
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  // The result points into this object, at values_ and propertyPut_, so it may be used only while
  // the object lives.
  DISPPARAMS Parameters(WORD flags) {
    DISPPARAMS parameters;
    parameters.rgvarg = values_.data();
    parameters.cArgs = static_cast<UINT>(values_.size());
    // A property put must name its new value with DISPID_PROPERTYPUT. As the arguments are stored
    // backwards, that one name belongs to rgvarg[0], the last argument in the list.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      parameters.rgdispidNamedArgs = &propertyPut_;
      parameters.cNamedArgs = 1;
    }
    return parameters;
  }

 private:
  std::vector<VARIANT> values_;
  DISPID propertyPut_ = DISPID_PROPERTYPUT;
};

[[noreturn]] void ThrowDispatchException(EXCEPINFO& exception) {
  // A server may postpone filling in the texts; they have to be fetched before any field is read.
  if (exception.pfnDeferredFillIn) {
    exception.pfnDeferredFillIn(&exception);
  }
  // The exception object is built from the BSTRs first and they are freed afterwards, since the
  // caller of Invoke owns them.
  COleDispatchException thrown(com::BstrView(exception.bstrDescription), exception.dwHelpContext, exception.wCode);
  thrown.m_strSource = com::BstrView(exception.bstrSource);
  thrown.m_scError = exception.scode != 0 ? exception.scode : DISP_E_EXCEPTION;
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  throw thrown;
}

void StoreResult(VARIANT& result, VARTYPE returnType, void* returnValue) {
  // VariantCopy clears its destination before copying, so returnValue must point to an initialized
  // VARIANT.
  if (returnType == VT_VARIANT) {
    VariantCopy(static_cast<VARIANT*>(returnValue), &result);
    return;
  }
  // The conversion happens in place, so a control that answers with VT_I4 5 can still satisfy a
  // caller who asked for VT_R8 and gets 5.0.
  const HRESULT converted = VariantChangeType(&result, &result, 0, returnType);
  if (FAILED(converted)) {
    AfxThrowOleException(converted);
  }
  switch (returnType) {
    case VT_I2:
      *static_cast<SHORT*>(returnValue) = result.iVal;
      break;
    case VT_UI1:
      *static_cast<BYTE*>(returnValue) = result.bVal;
      break;
    case VT_I4:
      *static_cast<LONG*>(returnValue) = result.lVal;
      break;
    case VT_R4:
      *static_cast<float*>(returnValue) = result.fltVal;
      break;
    case VT_R8:
      *static_cast<double*>(returnValue) = result.dblVal;
      break;
    case VT_BOOL:
      *static_cast<BOOL*>(returnValue) = result.boolVal ? TRUE : FALSE;
      break;
    case VT_BSTR:
      *static_cast<CString*>(returnValue) = CString(com::BstrView(result.bstrVal));
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      *static_cast<IUnknown**>(returnValue) = result.punkVal;
      // The reference passes to the caller, who must release it. Marking the VARIANT empty keeps a
      // later clear from releasing it as well.
      result.vt = VT_EMPTY;
      break;
    default:
      AfxThrowOleException(DISP_E_BADVARTYPE);
  }
}

}  // namespace

void COleControlSite::InvokeHelperV(DISPID member, WORD flags, VARTYPE returnType, void* returnValue,
                                    const BYTE* parameterInfo, va_list arguments) {
  CheckParameterInfo(parameterInfo);
  va_list list;
  // Reading from a copy leaves the position of the caller's list unchanged.
  va_copy(list, arguments);
  Arguments values(parameterInfo, list);
  va_end(list);
  // The property put flags decide whether a named argument is added, so the same flags must go to
  // Invoke.
  DISPPARAMS parameters = values.Parameters(flags);
  com::Variant result;
  EXCEPINFO exception;
  UINT argumentError = 0;
  const HRESULT invoked =
      dispatch_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                        returnType == VT_EMPTY ? nullptr : result.Get(), &exception, &argumentError);
  // This code is tested ahead of the general failure test because it is the one that comes with a
  // filled EXCEPINFO.
  if (invoked == DISP_E_EXCEPTION) {
    ThrowDispatchException(exception);
  }
  if (FAILED(invoked)) {
    AfxThrowOleException(invoked);
  }
  // VT_EMPTY means that no result was requested; a null returnValue drops the result.
  if (returnType != VT_EMPTY && returnValue) {
    StoreResult(*result.Get(), returnType, returnValue);
  }
}
