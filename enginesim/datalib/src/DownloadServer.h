#pragma once

// The maker's download server as the simulated engine reaches it: a table of addresses that tests fill,
// each answered by a file of the machine prefix, and for any other address the network through the suite's
// download client.

#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

// From now on `url` is answered by the prefix file at the Windows path `file`; an empty `file` takes the
// address out of the table.
void SetServedFile(const std::u16string& url, const std::u16string& file);
// Writes what the address answers to the Windows path given: 0; ERROR_FILE_NOT_FOUND when the table's file is
// missing; ERROR_PATH_NOT_FOUND or ERROR_CANTWRITE when the target cannot be written; ERROR_CANCELLED when
// the progress pipe asked to stop; the download client's status for an address outside the table.
DWORD ServeDownload(LPCWSTR url, LPCWSTR file);

}  // namespace enginesim
