#pragma once

// The common and English modules the build packed, installed in the test prefix's program folder and loaded, so
// that the firewall's pages and texts are the program's own.

namespace firewalltest {

void LoadPackedModules();

}  // namespace firewalltest
