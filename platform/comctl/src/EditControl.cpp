/*
 * Runs a one-line edit control on its own copy of the text, text_, and mirrors each edit into the
 * window's text. The selection lies between anchor_ and caret_, and Select keeps both inside the
 * text. Typing, Backspace, Delete and EM_REPLACESEL all end in ReplaceSelection, which applies the
 * length limit and letter case, marks the text modified and notifies the parent. WM_SETTEXT takes
 * a separate path that replaces everything and clears the modified mark.
 */
#include "EditControl.h"

#include <algorithm>

#include "ControlPainting.h"
#include "ControlWindow.h"
#include "TextBuffer.h"
#include "comctl/Edit.h"
#include "crt/CaseFold.h"
#include "gdi/Gdi.h"
#include "gdi/Text.h"

namespace comctl {

EditControl::EditControl(HWND window, const CREATESTRUCTW& create)
    : window_(window), text_(TextOf(create.lpszName)), limit_(kEditDefaultLimit) {}

void EditControl::Register() { RegisterControlClass(WC_EDITW, ControlProcedure<EditControl>); }

LRESULT EditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      // The default procedure stores the window's text; text_ then takes the same string. The
      // length limit is not applied here.
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      text_ = TextOf(reinterpret_cast<LPCWSTR>(lParam));
      // Comes after the new text is in place, because Select clamps to its length.
      Select(0, 0);
      modified_ = false;
      Report(EN_UPDATE);
      Report(EN_CHANGE);
      InvalidateRect(window_, nullptr, TRUE);
      return result;
    }
    case EM_GETSEL:
      if (wParam != 0) {
        *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelectionStart());
      }
      if (lParam != 0) {
        *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelectionEnd());
      }
      // The packed result holds 16 bits for each position; the pointers above receive the full
      // values.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(SelectionStart()), static_cast<WORD>(SelectionEnd())));
    case EM_SETSEL: {
      // A negative start removes the selection; a negative end runs to the end of the text.
      const int start = static_cast<int>(wParam);
      // Start 0 with end -1 therefore selects the whole text.
      const int end = static_cast<int>(lParam) < 0 ? static_cast<int>(text_.size()) : static_cast<int>(lParam);
      if (start < 0) {
        Select(caret_, caret_);
      } else {
        Select(start, end);
      }
      return 0;
    }
    case EM_REPLACESEL:
      // Counts as the program's edit, so it also works on a read-only control.
      ReplaceSelection(TextOf(reinterpret_cast<LPCWSTR>(lParam)), false);
      return 0;
    case EM_LIMITTEXT:
      // Zero asks for the largest limit, and larger values are cut to it. Text already present is
      // not shortened.
      limit_ = wParam == 0 ? kEditLargestLimit : static_cast<int>(std::min<WPARAM>(wParam, kEditLargestLimit));
      return 0;
    case EM_GETLIMITTEXT:
      return limit_;
    case EM_SETREADONLY:
      SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(wParam ? Style() | ES_READONLY : Style() & ~ES_READONLY));
      return TRUE;
    case EM_GETMODIFY:
      return modified_;
    case EM_SETMODIFY:
      modified_ = wParam != 0;
      return 0;
    case EM_GETRECT:
      // Without a rectangle of its own the control answers with its current client area, measured
      // anew on each request.
      if (!customFormat_) {
        GetClientRect(window_, &format_);
      }
      *reinterpret_cast<RECT*>(lParam) = format_;
      return 0;
    case EM_SETRECT:
      // A null rectangle returns the control to its default text area.
      customFormat_ = lParam != 0;
      if (customFormat_) {
        format_ = *reinterpret_cast<const RECT*>(lParam);
      }
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR:
      OnChar(static_cast<char16_t>(wParam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window_);
      return 0;
    case WM_SETFOCUS:
      Report(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Report(EN_KILLFOCUS);
      return 0;
    default:
      return HandleFontPaintOrDefault(window_, message, wParam, lParam, font_, [this] { Paint(); });
  }
}

// Clamps both ends: Select(2, 9) on five characters gives 2 and 5. The anchor may lie behind the
// caret, as it does after extending to the left.
void EditControl::Select(int anchor, int caret) {
  const int size = static_cast<int>(text_.size());
  anchor_ = std::clamp(anchor, 0, size);
  caret_ = std::clamp(caret, 0, size);
  InvalidateRect(window_, nullptr, TRUE);
}

// Returns false when a read-only control refuses the user's edit or when the limit leaves nothing
// to do.
bool EditControl::ReplaceSelection(std::u16string text, bool byUser) {
  if (byUser && (Style() & ES_READONLY)) {
    return false;
  }
  // The characters that survive the edit. With a limit of 10, nine characters and two selected, 7
  // are kept and 3 may come in.
  const size_t kept = text_.size() - static_cast<size_t>(SelectionEnd() - SelectionStart());
  // Compared before subtracting, since WM_SETTEXT can leave more text than the limit and the
  // unsigned difference would wrap.
  const size_t room = static_cast<size_t>(std::max(limit_, 0)) > kept ? static_cast<size_t>(limit_) - kept : 0;
  if (text.size() > room) {
    text.resize(room);
    Report(EN_MAXTEXT);
    // With a selection the edit goes on even when no new text fits, and removes the selected
    // characters.
    if (text.empty() && SelectionStart() == SelectionEnd()) {
      return false;
    }
  }
  if (Style() & ES_UPPERCASE) {
    text = crt::AsciiToUpper(text);
  } else if (Style() & ES_LOWERCASE) {
    text = crt::AsciiToLower(text);
  }
  // Taken before the text changes, for the caret's new place: replacing "bc" in "abcd" with "X"
  // starts at 1, gives "aXd" and puts the caret at 2.
  const int start = SelectionStart();
  text_.replace(static_cast<size_t>(start), static_cast<size_t>(SelectionEnd() - start), text);
  StoreText(text_);
  modified_ = true;
  Select(start + static_cast<int>(text.size()), start + static_cast<int>(text.size()));
  Report(EN_UPDATE);
  Report(EN_CHANGE);
  return true;
}

// Calls DefWindowProcW rather than sending the message, so the WM_SETTEXT case in Handle does not
// reset the selection and the modified mark.
void EditControl::StoreText(const std::u16string& text) {
  DefWindowProcW(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void EditControl::OnChar(char16_t character) {
  if (character == u'\b') {
    // With nothing selected, Backspace selects the character before the caret, and the replacement
    // below removes it.
    if (SelectionStart() == SelectionEnd() && caret_ > 0) {
      Select(caret_ - 1, caret_);
    }
    ReplaceSelection(u"", true);
    return;
  }
  // Drops the remaining control characters and, under ES_NUMBER, everything but the digits 0 to 9.
  // The test covers typed characters, not text that a program inserts.
  if (character < u' ' || ((Style() & ES_NUMBER) && (character < u'0' || character > u'9'))) {
    return;
  }
  ReplaceSelection(std::u16string(1, character), true);
}

void EditControl::OnKeyDown(WPARAM key) {
  // The high bit of the key state says that Shift is down.
  const bool extend = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const int size = static_cast<int>(text_.size());
  int caret = caret_;
  switch (key) {
    case VK_LEFT:
      caret = caret_ - 1;
      break;
    case VK_RIGHT:
      caret = caret_ + 1;
      break;
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = size;
      break;
    case VK_DELETE:
      if (SelectionStart() == SelectionEnd() && caret_ < size) {
        Select(caret_, caret_ + 1);
      }
      ReplaceSelection(u"", true);
      return;
    default:
      return;
  }
  // With Shift the anchor stays and the selection grows or shrinks: from 3, Shift+Left gives
  // anchor 3 and caret 2. Otherwise both ends meet at the caret. Select clamps a step beyond
  // either end of the text.
  Select(extend ? anchor_ : caret, caret);
}

void EditControl::Report(WORD code) { CommandParent(window_, code); }

void EditControl::Paint() {
  const PaintScope painting(window_);
  HDC dc = painting.Dc();
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
  const ControlTextScope textStyle(dc, font_);
  RECT area = customFormat_ ? format_ : RECT{client.left + 2, client.top, client.right - 2, client.bottom};
  // A password shows one asterisk for each character, while text_ itself is unchanged.
  const std::u16string shown = (Style() & ES_PASSWORD) ? std::u16string(text_.size(), u'*') : text_;
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace comctl
