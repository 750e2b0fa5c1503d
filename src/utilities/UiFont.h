#pragma once

// The user interface's font and the measuring of texts in it (through pango, at 96 DPI).

#include <memory>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

using PangoFontDescription = struct _PangoFontDescription;

namespace htmlui {

class UiFont {
 public:
  UiFont() = default;

  bool IsCreated() const { return description_ != nullptr; }
  std::u16string Family() const;
  // Tenths of a point.
  int Size() const;
  const PangoFontDescription* Description() const { return description_.get(); }

  void Create(std::u16string_view family, int tenthsOfPoint);

 private:
  struct DescriptionDeleter {
    void operator()(PangoFontDescription* description) const;
  };
  std::unique_ptr<PangoFontDescription, DescriptionDeleter> description_;
};

}  // namespace htmlui

// True when the system has a font family of that name (compared without case, cut to 31 characters).
bool IsFontInstalled(std::u16string_view faceName);
// The first of "Open Sans", "Segoe UI" and "Calibri" that is installed, else "Arial" untested.
void CreateUIFont(htmlui::UiFont& font, int tenthsOfPoint);
// Width of the widest line and the sum of the line heights, lines split at line feeds; 0 by 0 without a font.
SIZE GetMultilineTextExtent(std::u16string_view text, const htmlui::UiFont* font);
