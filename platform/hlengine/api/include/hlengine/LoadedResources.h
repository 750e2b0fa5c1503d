#pragma once

namespace hlengine {

class Document;
class ResourceLoader;

// The images that arrived so far for the page of a document shown in an engine window (answered in the
// load notification, handed over later or downloaded), by URL, for the renderer to draw, and the local files of
// file: URLs read when asked; null for a document without such a window. It asks nobody else for more.
ResourceLoader* ArrivedImagesOf(const Document& document);

}  // namespace hlengine
