#pragma once

// The faces this layer knows. Home face names resolve through one fixed table to the DejaVu faces; the
// list of installed faces is the layer's own (settable by tests), and AddFontResourceExW adds the faces of
// a font file to it. The test face draws and measures every character as a box of fixed size.

#include <string>
#include <vector>

namespace gdi {

// Every character of this face is |lfHeight| high and lfWidth wide (|lfHeight| / 2 when lfWidth is 0),
// all of it above the baseline; its characters draw as filled boxes, a period as the box's bottom row, a
// space as nothing. Underlines take the row below the baseline.
inline constexpr char16_t kTestFaceName[] = u"Zm Test Fixed";

std::vector<std::u16string> InstalledFaces();
void SetInstalledFaces(std::vector<std::u16string> faces);
// Back to the layer's default list.
void ResetInstalledFaces();
bool IsFaceInstalled(std::u16string_view face);

}  // namespace gdi
