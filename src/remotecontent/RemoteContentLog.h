#pragma once

// The remote-content page log "HtmlRemoteContent.log" in the "log" folder of the installation's data folder:
// always on, one line per request address the program asks for and per text the HTML engine or the browser
// reports; moved to "HtmlRemoteContent.old" once it holds 512,000 bytes.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

inline constexpr uint64_t kRemoteContentLogLimit = 512000;

// Appends the time, " - ", the text and a line feed; silent when the log folder is unknown or cannot be
// written. Any thread; a plain function, so the HTML engine can take it as its log callback. The clean-up
// token of an address is masked here, whoever the caller.
void writeRemoteContentLog(LPCWSTR text);

// The data folder, "\log\" and the file name; empty when the installation names no data folder, so that no
// log is ever looked for at the root of a drive.
std::u16string BuildRemoteContentLogPath(const char16_t* fileName);

// Called after each entry with the log's still-open handle: closes it (setting it to INVALID_HANDLE_VALUE) and,
// when the log has reached the limit, moves it over the older file. When its size cannot be read the handle
// stays open for the caller to close and nothing is moved.
void RotateRemoteContentLog(HANDLE& file, const std::u16string& path);
