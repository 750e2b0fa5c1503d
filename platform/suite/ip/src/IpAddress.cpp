#include "suite/ip/IpAddress.h"

// The stand-in declines everything: what the program shows must not depend on which texts the suite's library
// would have taken.
namespace ip::detail {

bool from_string(const char16_t*, _raw_addr4_no&) { return false; }
bool from_string(const char16_t*, _raw_addr6_no&) { return false; }
bool to_string(const _raw_addr4_no&, char16_t*, size_t) { return false; }
bool to_string(const _raw_addr6_no&, char16_t*, size_t) { return false; }

}  // namespace ip::detail
