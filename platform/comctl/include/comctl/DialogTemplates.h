#pragma once

// Dialog templates described in code, registered by id for a module: what a dialog resource holds at home
// (the frame's style, its size in dialog units, its font and its controls). A dialog whose id has no
// registered template is made as an empty dialog, as before templates existed.

#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace comctl {

struct DialogItemTemplate {
  std::u16string className;
  UINT id = 0;
  std::u16string text;
  // WS_CHILD is added when the control is made; WS_VISIBLE is the template's to give.
  DWORD style = 0;
  DWORD exStyle = 0;
  // Dialog units, relative to the dialog's client area.
  RECT rect{};
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  std::u16string caption;
  // Dialog units; with DS_CENTER the position is ignored.
  RECT rect{};
  std::u16string fontFace;
  int pointSize = 0;
  std::vector<DialogItemTemplate> items;
};

// Replaces any template registered under the same module and id.
void RegisterDialogTemplate(HINSTANCE module, UINT id, DialogTemplate dialog);
void UnregisterDialogTemplate(HINSTANCE module, UINT id);
std::optional<DialogTemplate> FindDialogTemplate(HINSTANCE module, UINT id);

// The template's font, to be deleted by the caller once the dialog is gone; the system font without a face.
HFONT CreateDialogFont(const DialogTemplate& dialog);
// The average character width and the character height of a font: what one horizontal dialog unit
// (a quarter of the width) and one vertical unit (an eighth of the height) are measured by.
SIZE DialogBaseUnits(HFONT font);
// The frame's screen rectangle: the template's size in pixels, for DS_CENTER centred in the work area of
// the owner's monitor.
RECT DialogFrameRect(const DialogTemplate& dialog, SIZE baseUnits, HWND owner);
// Makes the template's controls in template order (which is the tab order) and gives each the font.
// False when a control could not be made (its class is not registered); those before it stay.
BOOL CreateDialogItems(HWND dialog, const DialogTemplate& description, SIZE baseUnits, HFONT font);

}  // namespace comctl

// Dialog units to pixels with the base units of the font the dialog answers WM_GETFONT with.
BOOL MapDialogRect(HWND dialog, RECT* rect);
