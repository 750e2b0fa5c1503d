#pragma once

// The usage and remote-content text logs: UTF-16LE files that start with a byte-order mark, one entry per line
// stamped with the local time, opened for each entry and moved aside whole once they grow past their limit.

#include <cstdint>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

// "Fri Dec 11 04:23:07 2026 - " in local time, English whatever the locale; "invalid - " when the time has no
// local form.
std::u16string FormatLogTimePrefix();

// Opens the log for appending, creating it with the mark FF FE when it is missing; INVALID_HANDLE_VALUE when it
// can be neither opened nor created (a missing folder is never made). Only the call that creates the file writes
// the mark, so an existing empty log gets none.
HANDLE OpenUtf16LogForAppending(const std::u16string& path);
// One write of the entry's code units; a failed or short write is not reported.
void WriteUtf16LogUnits(HANDLE file, std::u16string_view units);

// Appends the entry's code units to `path`, creating the file with the mark FF FE when it is missing. When the
// file then holds `rotateAt` bytes or more it is moved over `oldPath`, so the next entry starts a new one.
// Every failure is silent: a log never stops the program.
void AppendUtf16LogEntry(const std::u16string& path, std::u16string_view entry, const std::u16string& oldPath,
                         uint64_t rotateAt);
