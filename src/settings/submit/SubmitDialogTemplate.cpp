/*
 * Builds the resource submit dialog's template in code and registers it under the module and the
 * template id, unless one is already there. Control makes each item visible, and the ids given to
 * the edits, check boxes and buttons are those CSubmitURLDlg finds its controls by.
 */
#include "settings/submit/SubmitDialogTemplate.h"

#include <utility>

#include "comctl/Button.h"
#include "comctl/DialogTemplates.h"
#include "comctl/Edit.h"
#include "comctl/Static.h"
#include "win32/WindowStyles.h"

namespace settings {
namespace {

comctl::DialogItemTemplate Control(const char16_t* className, UINT id, const char16_t* text, DWORD style, RECT rect) {
  return comctl::DialogItemTemplate{className, id, text, WS_VISIBLE | style, 0, rect};
}

// Shared by all three labels, so none of them can be looked up by its id.
constexpr UINT kLabel = 0xFFFF;

}  // namespace

void RegisterSubmitDialogTemplate(HINSTANCE module) {
  if (comctl::FindDialogTemplate(module, kSubmitDialogTemplate)) {
    return;
  }
  comctl::DialogTemplate dialog;
  // DS_SETFONT is what makes the font face and point size below count.
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  dialog.caption = u"Report a false positive";
  dialog.rect = RECT{0, 0, 280, 196};
  dialog.fontFace = u"MS Shell Dlg";
  dialog.pointSize = 8;
  const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  // The rectangles hold edges, not sizes: the Send button's {169, 175, 219, 189} is 50 wide and 14
  // high. The order of the list is also the tab order.
  dialog.items = {
      Control(WC_STATICW, kLabel, u"File:", 0, RECT{7, 9, 60, 18}),
      Control(WC_EDITW, kSubmitFileNameEdit, u"", edit | ES_READONLY, RECT{64, 7, 273, 20}),
      Control(WC_STATICW, kLabel, u"Your e-mail:", 0, RECT{7, 27, 60, 36}),
      Control(WC_EDITW, kSubmitEmailEdit, u"", edit, RECT{64, 25, 273, 38}),
      Control(WC_STATICW, kLabel, u"Description:", 0, RECT{7, 45, 60, 54}),
      Control(WC_EDITW, kSubmitDescriptionEdit, u"", edit | ES_MULTILINE, RECT{64, 43, 273, 120}),
      Control(WC_BUTTONW, kSubmitTrustedCheck, u"The file comes from a trusted source", WS_TABSTOP | BS_AUTOCHECKBOX,
              RECT{7, 128, 273, 140}),
      Control(WC_BUTTONW, kSubmitAgreeCheck, u"I agree that the file is sent to the virus lab",
              WS_TABSTOP | BS_AUTOCHECKBOX, RECT{7, 144, 273, 156}),
      Control(WC_BUTTONW, IDOK, u"Send", WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{169, 175, 219, 189}),
      Control(WC_BUTTONW, IDCANCEL, u"Cancel", WS_TABSTOP, RECT{223, 175, 273, 189}),
  };
  comctl::RegisterDialogTemplate(module, kSubmitDialogTemplate, std::move(dialog));
}

}  // namespace settings
