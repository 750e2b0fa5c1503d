/*
 * Holds two separate atomics that start at 0; a reader of both may see one already updated and the
 * other not.
 */
#include "tools/SoftwareUpdaterCounts.h"

#include <atomic>

namespace {

std::atomic<DWORD> g_programsToUpdate = 0;
std::atomic<DWORD> g_programsOutdated = 0;

}  // namespace

DWORD GetProgramsToUpdate() { return g_programsToUpdate; }
void SetProgramsToUpdate(DWORD count) { g_programsToUpdate = count; }
DWORD GetProgramsOutdated() { return g_programsOutdated; }
void SetProgramsOutdated(DWORD count) { g_programsOutdated = count; }
