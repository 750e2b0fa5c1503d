#pragma once

// Files read and written whole. A writer never changes a file in place: the new content goes to
// "<file>.new", is flushed and renamed over the old file, so a full disk or a crash mid-write leaves the
// previous content whole. Errors go to the thread's last error.

#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "fs/Files.h"

namespace fs {

// The bytes from the file's start, or nothing.
std::optional<std::string> ReadWholeFile(HANDLE file);
// Nothing for a missing file too.
std::optional<std::string> ReadWholeFile(const std::u16string& path);

// A temporary file left by a killed writer is removed first, so writers of one path must exclude each other.
// `security` is given to CreateFileW for the new file. On failure the temporary file is gone again.
[[nodiscard]] bool ReplaceWholeFile(const std::u16string& path, std::string_view bytes,
                                    LPSECURITY_ATTRIBUTES security = nullptr);

}  // namespace fs
