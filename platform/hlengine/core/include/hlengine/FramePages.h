#pragma once

namespace hlengine {

class Element;

// A frame shows a page of its own: the root made of the frame's markup is put into the frame as its child.
// Such a page is styled by its own sheets and nothing else, and its sheets style nothing outside it.
bool IsFramePageRoot(const Element& element);
// The root of the page that holds the element: the element itself or its nearest ancestor that roots a
// frame's page, else the top of its tree.
const Element& PageRootOf(const Element& element);

}  // namespace hlengine
