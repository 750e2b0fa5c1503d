#pragma once

// The machine prefix: the folder that stands for the simulated Windows machine (drive_c/, registry/, run/).
// Its root is the one set with SetPrefixRoot, else the ZM_PREFIX environment variable, else a folder
// under the build tree. Child processes started through the shell inherit it through ZM_PREFIX.

#include <filesystem>

namespace machine {

std::filesystem::path PrefixRoot();
// An empty path returns to ZM_PREFIX or the default.
void SetPrefixRoot(const std::filesystem::path& root);

std::filesystem::path DriveFolder(char driveLetter);
std::filesystem::path RegistryFolder();
std::filesystem::path RunFolder();

// Creates drive_c/, registry/ and run/ under the root when missing.
void EnsurePrefixFolders();

}  // namespace machine
