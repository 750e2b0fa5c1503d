#pragma once

// Which of the folders the suite protects (the system folder, its program and data folders) the paths of a
// list lie in, for the warning a page shows before they are excluded or scanned.

#include <cstddef>
#include <string>

inline constexpr size_t kProtectedFoldersTextSize = 1024;

// `paths`: ";"-separated, a path may be quoted with '"'. For each path in a protected folder, in order: the
// path itself when it is in the system folder, else the program or data folder, each followed by ", " but the
// last. `folders` (at most kProtectedFoldersTextSize - 1 characters) is replaced; true when it holds anything.
bool NormalizeLongPath(const std::u16string& paths, std::u16string& folders);
