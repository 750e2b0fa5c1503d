/*
 * Builds the restore confirmation and the chest scan dialog in code and registers them under the
 * language module and a template number. Each register function first looks for an existing
 * template and returns when there is one. Rectangles give left, top, right and bottom edges, and
 * the controls keep a margin of 7 inside the dialog's own rectangle.
 */
#include "chest/ui/ChestDialogTemplates.h"

#include <utility>

#include "comctl/Button.h"
#include "comctl/DialogTemplates.h"
#include "comctl/Edit.h"
#include "comctl/Static.h"
#include "win32/WindowStyles.h"

namespace {

constexpr UINT kNoId = 0xFFFF;

// WS_VISIBLE is added here for every control, so callers pass just the styles that differ.
comctl::DialogItemTemplate Control(const char16_t* className, UINT id, const char16_t* text, DWORD style, RECT rect) {
  return comctl::DialogItemTemplate{className, id, text, WS_VISIBLE | style, 0, rect};
}

// The buttons share one row, 54 wide and 14 high. A left edge of 7 ends at 61, so the next button
// at 64 leaves a gap of 3.
comctl::DialogItemTemplate Button(UINT id, const char16_t* text, int left, DWORD style = 0) {
  return Control(WC_BUTTONW, id, text, WS_TABSTOP | style, RECT{left, 74, left + 54, 88});
}

}  // namespace

void RegisterRestoreConfirmTemplate(HINSTANCE languageModule) {
  if (comctl::FindDialogTemplate(languageModule, kRestoreConfirmTemplate)) {
    return;
  }
  comctl::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  dialog.caption = u"Restore from the chest";
  dialog.rect = RECT{0, 0, 300, 95};
  dialog.fontFace = u"MS Shell Dlg";
  dialog.pointSize = 8;
  // ChestRestoreConfirmation::MayWrite compares the dialog's result with these button ids. Only
  // the two overwrite ids let an existing file be written; Cancel leaves it alone, as Skip does.
  dialog.items = {
      Control(WC_STATICW, kNoId, u"A file of this name already exists:", SS_LEFT, RECT{7, 7, 293, 16}),
      Control(WC_STATICW, static_cast<UINT>(kRestoreConfirmPath), u"", SS_LEFT, RECT{17, 20, 293, 40}),
      Control(WC_STATICW, kNoId, u"Overwrite it with the file from the chest?", SS_LEFT, RECT{7, 48, 293, 57}),
      Button(kRestoreConfirmRestore, u"Overwrite", 7, BS_DEFPUSHBUTTON),
      Button(kRestoreConfirmRestoreAll, u"Overwrite all", 64),
      Button(kRestoreConfirmSkip, u"Skip", 121),
      Button(kRestoreConfirmSkipAll, u"Skip all", 178),
      Button(IDCANCEL, u"Cancel", 239),
  };
  comctl::RegisterDialogTemplate(languageModule, kRestoreConfirmTemplate, std::move(dialog));
}

void RegisterChestScanTemplate(HINSTANCE languageModule) {
  if (comctl::FindDialogTemplate(languageModule, kChestScanTemplate)) {
    return;
  }
  comctl::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  dialog.caption = u"Chest scan";
  dialog.rect = RECT{0, 0, 280, 66};
  dialog.fontFace = u"MS Shell Dlg";
  dialog.pointSize = 8;
  // The file field is read-only and scrolls sideways, so a path longer than the field can still be
  // read.
  dialog.items = {
      Control(WC_STATICW, kNoId, u"Scanning the selected chest files:", SS_LEFT, RECT{7, 7, 273, 16}),
      Control(WC_EDITW, static_cast<UINT>(kChestScanFileField), u"", WS_BORDER | ES_AUTOHSCROLL | ES_READONLY,
              RECT{7, 19, 273, 32}),
      Control(WC_BUTTONW, IDCANCEL, u"Cancel", WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{219, 45, 273, 59}),
  };
  comctl::RegisterDialogTemplate(languageModule, kChestScanTemplate, std::move(dialog));
}
