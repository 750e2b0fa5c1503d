#pragma once

// Outside values (file names, threat names, network names, remote texts) go into markup escaped, so they
// show as text and never become markup.

#include <string>
#include <string_view>

std::u16string HtmlEscape(std::u16string_view text);
