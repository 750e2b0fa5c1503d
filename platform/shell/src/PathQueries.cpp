/*
 * Tells whether a path names a directory; success yields the attribute bit, 16, not TRUE.
 */
#include "shell/PathQueries.h"

#include "fs/Directories.h"
#include "fs/Files.h"

BOOL PathIsDirectoryW(LPCWSTR path) {
  if (path == nullptr) {
    return FALSE;
  }
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return FALSE;
  }
  return static_cast<BOOL>(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
