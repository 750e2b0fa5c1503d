#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hlrender {

// The mirror shows each engine state an element has as an attribute, and the page's selectors ask for
// that attribute where they named the state pseudo-class, since litehtml knows none of these states.
std::string StateAttributeName(uint32_t stateBit);
// Rewrites the state pseudo-classes in the selectors of a style sheet; declarations, strings and
// comments are left as written, as are pseudo-classes that are no engine state.
std::string RewriteStateSelectors(std::string_view css);

}  // namespace hlrender
