/*
 * Creates combo box windows and reads the text of their list items.
 */
#include "mfc/CComboBox.h"

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(WC_COMBOBOXW, nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const {
  const auto length = static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
  // CB_ERR is -1, the answer for an index outside the list; the text is then emptied rather than
  // left as it was.
  if (length < 0) {
    text = CString();
    return;
  }
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBuffer(length)));
  text.ReleaseBuffer(length);
}
