/*
 * Builds the chest file properties dialog in code and registers it under the language module,
 * unless a template with that number is already there. The controls are laid out from top to
 * bottom in the 260 by 220 rectangle with a margin of 7.
 */
#include "chest/ui/ChestPropertiesTemplate.h"

#include <utility>

#include "comctl/Button.h"
#include "comctl/DialogTemplates.h"
#include "comctl/Edit.h"
#include "comctl/ListView.h"
#include "comctl/Static.h"
#include "win32/WindowStyles.h"

namespace {

comctl::DialogItemTemplate Control(const char16_t* className, UINT id, const char16_t* text, DWORD style, RECT rect) {
  return comctl::DialogItemTemplate{className, id, text, WS_VISIBLE | style, 0, rect};
}

}  // namespace

void RegisterChestPropertiesTemplate(HINSTANCE languageModule) {
  if (comctl::FindDialogTemplate(languageModule, kChestPropertiesTemplate)) {
    return;
  }
  comctl::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  dialog.caption = u"Chest file properties";
  dialog.rect = RECT{0, 0, 260, 220};
  dialog.fontFace = u"MS Shell Dlg";
  dialog.pointSize = 8;
  // The list shows rows in columns and allows one selected row. LVS_SHOWSELALWAYS keeps that row
  // marked while the comment field has the focus, and LVS_NOSORTHEADER stops the header from
  // acting as sort buttons.
  const DWORD list = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
  // The order of the items is also the tab order: list, comment field, OK, Cancel.
  dialog.items = {
      Control(WC_LISTVIEWW, kChestPropertyList, u"", list, RECT{7, 7, 253, 150}),
      Control(WC_STATICW, kChestCommentLabel, u"Comment:", 0, RECT{7, 156, 253, 165}),
      Control(WC_EDITW, kChestCommentField, u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, RECT{7, 166, 253, 179}),
      Control(WC_BUTTONW, IDOK, u"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{149, 199, 199, 213}),
      Control(WC_BUTTONW, IDCANCEL, u"Cancel", WS_TABSTOP, RECT{203, 199, 253, 213}),
  };
  comctl::RegisterDialogTemplate(languageModule, kChestPropertiesTemplate, std::move(dialog));
}
