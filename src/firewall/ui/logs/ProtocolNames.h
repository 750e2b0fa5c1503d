#pragma once

// The names the connections log shows for IP protocol numbers.

#include <string>

namespace fw_log_connections {

// The IANA registry's keyword for 0-140 (with the short forms the log has always shown for 4, 124, 135 and 138),
// "TCP/UDP" for the pseudo-number 257, and the decimal number for the numbers without a keyword and any other.
std::u16string ProtocolName(int protocol);

}  // namespace fw_log_connections
