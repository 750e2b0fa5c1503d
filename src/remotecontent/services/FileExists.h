#pragma once

// True when the path names something the file system reports attributes for that is not a folder.

#include <string>

bool FileExists(const std::u16string& path);
