#pragma once

// What the connections list and page read off a connection record and an application path.

#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/ZfwConnection.h"

namespace zfw_connection_list {

// States 12 and 17.
bool IsListeningState(uint32_t state);
// TCP in state 4 and UDP in state 15: what the simple view shows.
bool IsShownInSimpleView(const ZfwConnection& connection);
// The language string naming the state; 0 for a state without one.
UINT StateTextId(uint32_t state);
// "TCP", "UDP" or empty.
std::u16string ProtocolText(uint8_t protocol);
// The text after the last backslash; the whole path when it has none or only a leading one.
std::u16string FileNameOfPath(const std::u16string& path);

}  // namespace zfw_connection_list
