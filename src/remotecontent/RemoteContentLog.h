#pragma once

// The remote-content page log "HtmlRemoteContent.log" in the suite's log folder: always on, one line per
// request address the program asks for and per text the HTML engine or the browser reports; moved to
// "HtmlRemoteContent.old" once it holds 512,000 bytes.

#include <cstdint>

#include "crt/WinTypes.h"

inline constexpr uint64_t kRemoteContentLogLimit = 512000;

// Appends the time, " - ", the text and a line feed; silent when the log folder is unknown or cannot be
// written. Any thread; a plain function, so the HTML engine can take it as its log callback.
void writeRemoteContentLog(LPCWSTR text);
