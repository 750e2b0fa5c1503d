#pragma once

// The socket work the tests' loopback servers share.

#include <cstdint>
#include <string_view>

namespace testing_support {

// A listening TCP socket on 127.0.0.1 at a port the system picks, written to `port`; throws when none can be made.
int ListenOnLoopback(int backlog, uint16_t& port);

// False when the peer has gone before every byte was sent.
bool SendAll(int connection, std::string_view bytes);

}  // namespace testing_support
