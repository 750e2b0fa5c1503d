#pragma once

// The application path of a process or a connection as the firewall names it.

#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/ZfwConnection.h"

class IZemroFirewall;

namespace zfw_connection_list {

// The path of the process; empty when the firewall cannot name it.
std::u16string ProcessNameOfId(IZemroFirewall& firewall, DWORD processId);
// The connection's own path, else its process's, else "Unknown:<process id>" (also without a firewall).
std::u16string ApplicationPathOf(IZemroFirewall* firewall, const ZfwConnection& connection);

}  // namespace zfw_connection_list
