#pragma once

namespace hlengine {

class Document;
class ResourceLoader;

// The images that arrived so far for the page of a document shown in an engine window (answered in the
// load notification, handed over later or downloaded), by URL, for the renderer to draw; null for a
// document without such a window. An image the page never asked for (a style or a source given after loading) it
// asks for once, as the page's own request would have, the local files of file: URLs included.
ResourceLoader* ArrivedImagesOf(const Document& document);

}  // namespace hlengine
