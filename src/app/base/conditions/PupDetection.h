#pragma once

// One switch for the detection of potentially unwanted programs, over every shield and every scan task.

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

// Off as soon as one shield or scan task has it off; a value that cannot be read counts as on.
bool GetPupDetectionState(IZemroCore& core);
// Writes the switch to the file, mail and web shields and to every scan task; the answer of closing the task
// enumeration.
DWORD SetPupDetectionState(IZemroCore& core, bool on);
