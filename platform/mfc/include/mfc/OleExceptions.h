#pragma once

// The framework's exceptions for automation failures. They are thrown and caught by value here
// (catch (const COleDispatchException& e)), not as heap pointers as at home, so no handler can leak one.

#include "com/Variant.h"
#include "mfc/CString.h"

class CException {
 public:
  virtual ~CException() = default;
  // The error's text, cut to `capacity` characters with the terminator; false when there is none.
  virtual BOOL GetErrorMessage(LPWSTR buffer, UINT capacity, UINT* helpContext = nullptr) const;
};

// An automation call failed with `m_sc` (not an exception raised by the object).
class COleException : public CException {
 public:
  explicit COleException(SCODE sc) : m_sc(sc) {}
  BOOL GetErrorMessage(LPWSTR buffer, UINT capacity, UINT* helpContext = nullptr) const override;

  SCODE m_sc;
};

// The object raised an exception (DISP_E_EXCEPTION) and described it.
class COleDispatchException : public CException {
 public:
  COleDispatchException(CString description, UINT helpContext, WORD code)
      : m_strDescription(std::move(description)), m_dwHelpContext(helpContext), m_wCode(code) {}
  BOOL GetErrorMessage(LPWSTR buffer, UINT capacity, UINT* helpContext = nullptr) const override;

  CString m_strDescription;
  CString m_strSource;
  DWORD m_dwHelpContext;
  WORD m_wCode;
  SCODE m_scError = 0;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowOleDispatchException(WORD code, LPCWSTR description, UINT helpContext = 0);
