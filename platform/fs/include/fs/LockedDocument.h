#pragma once

// Whole documents shared by processes under the file's own lock: readers take it shared, writers
// exclusive. A writer never changes the file in place: the new document goes to "<file>.new", is flushed
// and renamed over the old one, so a full disk or a crash mid-write leaves the previous document whole.
// As that rename gives the path a new file, whoever locks checks afterwards that the path still names the
// file locked, and opens it again if not. Errors go to the thread's last error.

#include <functional>
#include <optional>
#include <string>

namespace fs {

// The document's bytes, or nothing (a missing file too).
std::optional<std::string> ReadLockedDocument(const std::u16string& path);

// Computes the new document from the current one (empty when the file is new); nothing from `edit`
// cancels with ERROR_INVALID_PARAMETER. A first write that fails leaves no empty file behind for readers
// to take as a valid document.
using DocumentEdit = std::function<std::optional<std::string>(const std::string& current)>;
[[nodiscard]] bool ReplaceLockedDocument(const std::u16string& path, const DocumentEdit& edit);

}  // namespace fs
