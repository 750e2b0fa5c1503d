#pragma once

// minizip's file calls over the suite's file functions, so that archives are found where the program's
// Windows paths say. The file name minizip is handed is a wide (LPCWSTR) path. A failed call leaves its
// error in the thread's last error, which is what minizip's "system error" result then means. An archive
// opened for reading is read through a window of a few KiB of its bytes, which answers minizip's many small
// reads of one entry's records with one system call.

#include <ioapi.h>

namespace htmlui {

zlib_filefunc64_def SuiteZipFileFunctions();

}  // namespace htmlui
