/*
 * Turns typed calls on an edit control into EM_ messages for its window and casts the replies
 * back. The class adds no data of its own: text, selection, limit and modified flag live in the
 * control, so the window has to exist before these calls mean anything.
 */
#pragma once

// An edit control object.

#include "comctl/Edit.h"
#include "mfc/CWnd.h"

class CEdit : public CWnd {
 public:
  using CWnd::Create;
  // This name alone would hide the base class's Create, which is why the using line above brings
  // it back.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void GetSel(int& start, int& end) const;
  // Nothing scrolls here, so the last argument changes nothing.
  void SetSel(int start, int end, BOOL = FALSE) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
  }
  void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly)));
  }
  void GetRect(LPRECT rect) const { SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
  void SetRect(LPCRECT rect) { SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(modified)); }
};
