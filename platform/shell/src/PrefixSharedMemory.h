#pragma once

// Named sections of shared memory across the processes of one prefix: a file per name in the prefix's run
// folder, mapped shared. Every process that holds the section keeps a shared lock on its file, so a file that
// nobody locks is left over from ended processes: creating the name again starts it anew (zeroed), and opening
// it finds nothing, as a section at home is gone once its last handle closes. A lock file beside it lets one
// process at a time look at that and take its hold.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

namespace shell {

// A handle to the section, or null with the last error set.
HANDLE CreatePrefixSharedMemory(const std::u16string& name, uint64_t size, bool& alreadyExisted);
HANDLE OpenPrefixSharedMemory(const std::u16string& name);

}  // namespace shell
