#pragma once

// Narrow (UTF-8) text made safe for a URL query: every byte outside the unreserved set of RFC 3986
// (A-Z a-z 0-9 - . _ ~) becomes "%" and two upper-case hexadecimal digits.

#include <string>
#include <string_view>

std::string UrlEncodeA(std::string_view text);
