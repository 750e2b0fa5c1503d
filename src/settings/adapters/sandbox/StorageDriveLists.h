#pragma once

// The drop-down lists of the sandbox storage page: the fixed drives that can hold the sandbox's files and the
// free letters its storage can be mounted at. Each fill first drops the options a former fill added, so a page
// shown twice lists every drive once.

#include "hlengine/EngineTypes.h"

namespace sandbox {

// Fixed drives with a readable volume, the sandbox's own RAM disk left out; the first one listed is selected.
void FillSandboxVolumeList(HELEMENT list);
// The letters no drive uses, "X:" each; the first one is selected.
void FillFreeDriveLetterList(HELEMENT list);

}  // namespace sandbox
