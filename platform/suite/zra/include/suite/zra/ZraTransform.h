#pragma once

// The stand-in's stored form of a remote-control password: each UTF-16 unit mixed with a fixed pattern and
// written as four upper-case hex digits, so the stored text never shows the password.

#include <string>
#include <string_view>

namespace zra {

std::u16string TransformPassword(std::u16string_view text);

}  // namespace zra
