/*
 * Judges a path by its attributes alone, without opening it; a failed query counts as no file.
 */
#include "remotecontent/services/FileExists.h"

#include "fs/Directories.h"

bool FileExists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
