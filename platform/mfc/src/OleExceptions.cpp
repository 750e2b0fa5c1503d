/*
 * Throws the framework's OLE exceptions and turns them into text for a caller's buffer. Help
 * contexts are written even when no message can be given.
 */
#include "mfc/OleExceptions.h"

#include <algorithm>

#include "crt/Format.h"

namespace {

BOOL CopyMessage(const std::u16string& text, LPWSTR buffer, UINT capacity) {
  if (!buffer || capacity == 0 || text.empty()) {
    return FALSE;
  }
  // Long text is cut to leave room for the terminator: a capacity of 8 takes 7 characters.
  // Capacity 0 was refused above, so the subtraction cannot wrap.
  const size_t count = std::min<size_t>(text.size(), capacity - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = u'\0';
  return TRUE;
}

}  // namespace

BOOL CException::GetErrorMessage(LPWSTR buffer, UINT capacity, UINT* helpContext) const {
  if (helpContext) {
    *helpContext = 0;
  }
  // There is no text at this level, so the caller gets an empty string along with FALSE.
  if (buffer && capacity > 0) {
    buffer[0] = u'\0';
  }
  return FALSE;
}

BOOL COleException::GetErrorMessage(LPWSTR buffer, UINT capacity, UINT* helpContext) const {
  if (helpContext) {
    *helpContext = 0;
  }
  return CopyMessage(crt::FormatW(u"Automation error 0x%08X", static_cast<DWORD>(m_sc)), buffer, capacity);
}

BOOL COleDispatchException::GetErrorMessage(LPWSTR buffer, UINT capacity, UINT* helpContext) const {
  if (helpContext) {
    *helpContext = m_dwHelpContext;
  }
  return CopyMessage(std::u16string(static_cast<LPCWSTR>(m_strDescription)), buffer, capacity);
}

void AfxThrowOleException(SCODE sc) { throw COleException(sc); }

// The constructor takes the help context before the code, the reverse of the order here.
void AfxThrowOleDispatchException(WORD code, LPCWSTR description, UINT helpContext) {
  throw COleDispatchException(description ? description : u"", helpContext, code);
}
