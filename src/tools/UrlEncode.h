#pragma once

// Percent-encoding of UTF-16 text for request addresses and their query values: letters and digits stay, the
// percent sign, the unsafe characters and controls are always escaped, the reserved characters only on request,
// and everything beyond ASCII is escaped byte by byte in UTF-8.

#include <string>

// With `encodeReserved` false the reserved characters "$&+,./:;=?@-_!*()'" are copied unchanged.
std::u16string UrlEncode(std::u16string text, bool encodeReserved);
