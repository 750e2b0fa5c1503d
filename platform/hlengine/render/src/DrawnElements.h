#pragma once

#include <memory>

#include <litehtml/litehtml.h>

namespace hlrender {

class CairoContainer;

// The element litehtml would make for a tag (a frame keeps its page inside it), which first offers its layers
// to the container's painter and ends its text with an ellipsis where "text-overflow" asks for one; null for
// tags that draw nothing.
std::shared_ptr<litehtml::element> MakeDrawnElement(const litehtml::tchar_t* tag,
                                                    const std::shared_ptr<litehtml::document>& document,
                                                    CairoContainer& container);

}  // namespace hlrender
