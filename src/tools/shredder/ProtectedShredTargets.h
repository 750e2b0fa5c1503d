#pragma once

// Which folders the system and the suite need a paths list would shred: a listed path inside the Windows system
// folder, the program folder or the data folder, and a listed path that holds one of them (the root of the system
// drive holds the system folder).

#include <string>

// As the suite's protected-folder check words them, joined by ", ": the listed path for the system folder, the
// program or data folder itself for the others; empty when the list touches none.
std::u16string ProtectedShredTargets(const std::u16string& paths);
