#pragma once

// kdhTask's change of the hashes excluded from scanning: the entry is added to the property's ";"-separated
// list in the shared settings store unless the list holds it already. The two numbers are the library's own
// business; they are recorded with the call.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

// ERROR_SUCCESS, or the settings store's error.
DWORD tskChangeExcludedHash(LPCWSTR url, LPCWSTR hash, DWORD flags, DWORD reserved);

namespace suite::task {

// "url, hash, flags, reserved" per call, oldest first.
std::vector<std::u16string> RecordedExcludedHashChanges();
void ClearRecordedExcludedHashChanges();

}  // namespace suite::task
