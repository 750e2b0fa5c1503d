#pragma once

#include <string>

#include <cairo.h>

#include "crt/WinTypes.h"
#include "hlrender/CairoSurface.h"

namespace hlengine {
class Document;
class ResourceLoader;
}  // namespace hlengine

namespace hlrender {

// The page drawn at a width; a height of 0 takes the height the page needs at that width. The view hands its
// picture over, so the page's next picture is drawn whole.
Surface RenderDocument(hlengine::Document& document, int width, int height);
// An image surface as PNG, compressed for speed: pictures are taken often and read rarely.
std::string EncodePng(cairo_surface_t* surface);
// Writes an image surface as PNG; false when the file cannot be written.
bool WritePng(cairo_surface_t* surface, const std::string& path);

}  // namespace hlrender
