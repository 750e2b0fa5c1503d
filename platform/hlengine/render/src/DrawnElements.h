#pragma once

#include <memory>

#include <litehtml/litehtml.h>

namespace hlengine {
class Element;
}  // namespace hlengine

namespace hlrender {

// The element litehtml would make for a tag (a frame keeps its page inside it), which first offers its layers
// to the document's container's painter and ends its text with an ellipsis where "text-overflow" asks for one;
// null for tags that draw nothing.
std::shared_ptr<litehtml::element> MakeDrawnElement(const litehtml::tchar_t* tag,
                                                    const std::shared_ptr<litehtml::document>& document);

// The element of ours a mirrored element shows; null for what the mirror made itself (texts, row groups, the
// controls' faces) and for what it no longer shows.
hlengine::Element* DomOf(const litehtml::element& element);
// For elements MakeDrawnElement made; null unlinks.
void LinkDom(litehtml::element& mirrored, hlengine::Element* dom);

}  // namespace hlrender
