/*
 * Describes the folder dialog as a template built in code and registers it for the given language
 * module, under the id by which the dialog is later looked up. Texts shown at run time are read
 * from the language module on request, so they need no registration here.
 */
#include "behaviors/folderselect/FolderSelectionResources.h"

#include "comctl/Button.h"
#include "comctl/DialogTemplates.h"
#include "comctl/Edit.h"
#include "comctl/Static.h"
#include "comctl/TreeView.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/WindowStyles.h"

namespace folderselect {

namespace {

// The rectangle holds edges in dialog units, not a width and height: OK's 149, 209, 199, 223 is a
// button 50 wide and 14 high.
comctl::DialogItemTemplate Control(const char16_t* className, UINT id, const char16_t* text, DWORD style, RECT rect) {
  return comctl::DialogItemTemplate{className, id, text, WS_VISIBLE | style, 0, rect};
}

}  // namespace

void RegisterFolderDialogTemplate(HINSTANCE languageModule) {
  comctl::DialogTemplate dialog;
  // DS_SETFONT makes the font below count, and dialog units scale with that font. WS_THICKFRAME
  // lets the user resize the dialog.
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  dialog.caption = u"Select folders";
  dialog.rect = RECT{0, 0, 260, 230};
  dialog.fontFace = u"MS Shell Dlg";
  dialog.pointSize = 8;
  const DWORD treeStyle = WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  dialog.items = {
      Control(WC_TREEVIEWW, kTreeControl, u"", treeStyle, RECT{7, 7, 253, 150}),
      Control(WC_STATICW, kPathsLabel, u"Chosen folders:", 0, RECT{7, 156, 253, 165}),
      Control(WC_EDITW, kPathsEdit, u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, RECT{7, 166, 253, 179}),
      Control(WC_STATICW, kMessageLine, u"", 0, RECT{7, 184, 253, 204}),
      Control(WC_BUTTONW, IDOK, u"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{149, 209, 199, 223}),
      Control(WC_BUTTONW, IDCANCEL, u"Cancel", WS_TABSTOP, RECT{203, 209, 253, 223}),
  };
  comctl::RegisterDialogTemplate(languageModule, kFolderDialogTemplate, std::move(dialog));
}

std::u16string LoadLanguageString(UINT id) {
  WCHAR text[1024] = {};
  // A zero or negative length gives an empty string.
  const int length = htmlui::ResourceModules().language.LoadStringLocked(id, text, static_cast<int>(std::size(text)));
  return std::u16string(text, static_cast<size_t>(length > 0 ? length : 0));
}

}  // namespace folderselect
