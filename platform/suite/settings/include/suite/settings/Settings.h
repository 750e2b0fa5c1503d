#pragma once

// The suite's settings library (kdwProperty) as the program calls it. Values live in the one settings store
// of the machine that the simulated engine serves too, so what either side writes the other reads, in any
// process. Stores 0 and 2 are the product's store "zemro5"; a property URL names its store itself
// ("zemrocfg://zemro5/Common/DebugLogging"). Numbers are kept as decimal text.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace kdw::settings {

// Text by store, section and key: the value, or `defaultValue` when the key was never written. ERROR_SUCCESS;
// ERROR_INSUFFICIENT_BUFFER when `size` units cannot hold it and its terminator (`needed`, when given, gets
// that count and the buffer is left empty); ERROR_INVALID_PARAMETER for an unknown store or missing argument.
DWORD GetProperty(DWORD store, LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                  DWORD* needed = nullptr);
// Numbers by store, section and key: `defaultValue` when never written; ERROR_INVALID_DATA, with the default,
// when the stored text is not a number of that width.
DWORD GetProperty(DWORD store, LPCWSTR section, LPCWSTR key, int32_t defaultValue, int32_t* value);
DWORD GetProperty(DWORD store, LPCWSTR section, LPCWSTR key, int64_t defaultValue, int64_t* value);
// By property URL there is no default: a key never written answers ERROR_FILE_NOT_FOUND and leaves the
// output as the caller set it; a malformed URL answers ERROR_INVALID_PARAMETER.
DWORD GetProperty(LPCWSTR url, LPWSTR buffer, DWORD size, DWORD* needed = nullptr);
DWORD GetProperty(LPCWSTR url, int32_t* value);
DWORD GetProperty(LPCWSTR url, int64_t* value);

// The number, or `defaultValue` when it was never written or cannot be read.
int32_t ReturnProperty(DWORD store, LPCWSTR section, LPCWSTR key, int32_t defaultValue);

// ERROR_SUCCESS, ERROR_INVALID_PARAMETER, or ERROR_CANTWRITE when the store file cannot be written.
DWORD SetProperty(DWORD store, LPCWSTR section, LPCWSTR key, LPCWSTR value);
DWORD SetProperty(DWORD store, LPCWSTR section, LPCWSTR key, int32_t value);
DWORD SetProperty(DWORD store, LPCWSTR section, LPCWSTR key, int64_t value);
DWORD SetProperty(LPCWSTR url, LPCWSTR value);
DWORD SetProperty(LPCWSTR url, int32_t value);
DWORD SetProperty(LPCWSTR url, int64_t value);

// True while the setting was never written (also for a malformed URL).
bool PropertyUsesDefaultValue(LPCWSTR url);

// Writes the value under the section and key of an INI file of the caller's choice (a Windows path), with
// the home platform's INI rules and its document lock, so readers of that file never see half a write.
// ERROR_SUCCESS, ERROR_INVALID_PARAMETER, or the error of writing.
DWORD SetPropertyToCustomFile(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPCWSTR value);
DWORD SetPropertyToCustomFile(LPCWSTR file, LPCWSTR section, LPCWSTR key, int32_t value);

}  // namespace kdw::settings

namespace suite::settings {

// The store file, relative to the machine's C: drive; the simulated engine finds it from its own location.
inline constexpr const char* kStoreFileInDrive = "ProgramData/ZEMRO Software/Zemro/enginesim/settings.ini";

// The values this process read, oldest first, as "<store>/<Section>/<Key>" ("zemro5/Common/BetaRepository"),
// so tests can tell which settings a decision looked at.
std::vector<std::string> RecordedReads();
void ClearRecordedReads();

}  // namespace suite::settings
