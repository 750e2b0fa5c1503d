#pragma once

// Where an entry may be written back to. The entry's values come from outside the program: only a single file
// name in an absolute folder without ".." parts makes a target, so no entry can name a path elsewhere.

#include <optional>
#include <string>
#include <string_view>

// "<folder>\<name>", or nothing when the name is not one name (a separator, ":", "." or "..") or the folder is
// not absolute ("X:\" or "\\server\share") or holds a ".." part.
std::optional<std::u16string> chestRestoreTarget(std::u16string_view folder, std::u16string_view name);
