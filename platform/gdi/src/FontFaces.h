#pragma once

// Face resolution and the pango context every measurement and drawing goes through.

#include <string>
#include <string_view>

#include <pango/pangocairo.h>
// glib's TRUE and FALSE macros would hide the platform's constants of the same names, whichever comes first.
#undef TRUE
#undef FALSE

#include "crt/WinTypes.h"

namespace gdi {

// The family pango draws a face name with: the table's DejaVu face, a privately added face as itself, or
// "DejaVu Sans" for anything else.
std::string DrawingFamily(std::u16string_view face);

// The calling thread's pango context: 96 DPI, no hinting, metrics not hinted, grey antialiasing. Made anew
// after fonts were added, so they are found.
PangoContext* ThreadPangoContext();

}  // namespace gdi
