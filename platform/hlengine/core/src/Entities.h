#pragma once

#include <string>
#include <string_view>

namespace hlengine {

// Appends text to out as UTF-16, replacing character references. A reference that is not known
// stays as written.
void AppendDecodedText(std::string_view text, std::u16string& out);

}  // namespace hlengine
