#pragma once

// What the user interface offers depends on the kind of Windows it runs on.

// Servers and domain controllers never; 5.0 and 5.1 before its second service pack never; 6.0 and later
// always; the systems between only as 32-bit systems.
bool IsAutoSandboxSupported();
// The system's "ProductType" is a server's ("ServerNT", "LanmanNT", in any case); no server when it cannot
// be read.
bool IsServerSystem();
