#pragma once

// The user's temporary folder, where the statistics files are written.

#include <filesystem>
#include <optional>
#include <string>

struct TemporaryFile {
  std::u16string windowsPath;
  std::filesystem::path host;
};

// The folder followed by `name`; nothing when the folder cannot be had.
std::optional<TemporaryFile> TemporaryFileNamed(const std::u16string& name);
