/*
 * Builds a throwaway machine tree for a test and gives access to it by Windows path. The
 * constructor copies the seed folder into the temporary prefix and puts fixed GUIDs in place of
 * two markers. After that, Host turns each Windows path into a host path, and reading, writing,
 * checking, removing and installing go through it. File contents are handled as raw bytes, so line
 * endings stay as written.
 */
#include "SeededPrefix.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

void ReplaceAll(std::string& text, const std::string& from, const std::u16string& to) {
  const std::string replacement = crt::Utf16ToUtf8(to);
  // The search goes on behind the inserted text, so a replacement is not searched again: a marker
  // at 10 replaced by a 36-byte GUID continues at 46. The marker must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + replacement.size())) {
    text.replace(at, from.size(), replacement);
  }
}

// A file that cannot be opened gives an empty string, so only Exists tells a missing file from an
// empty one.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // An output stream creates no folders, so the parents have to exist first.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void CopySeed(const fs::path& seed, const fs::path& root) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(seed)) {
    const fs::path target = root / fs::relative(entry.path(), seed);
    if (entry.is_directory()) {
      // Folders are created on their own account, so that empty ones in the seed are kept.
      fs::create_directories(target);
      continue;
    }
    std::string bytes = ReadBytes(entry.path());
    ReplaceAll(bytes, "@INSTALLATION_GUID@", kInstallationGuid);
    ReplaceAll(bytes, "@PERSISTENT_GUID@", kPersistentGuid);
    WriteBytes(target, bytes);
  }
}

}  // namespace

SeededPrefix::SeededPrefix() { CopySeed(ZM_PREFIX_SEED, prefix_.Root()); }

fs::path SeededPrefix::Host(const std::u16string& windowsPath) const {
  fs::path host;
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), ERROR_SUCCESS) << "not a Windows path";
  return host;
}

void SeededPrefix::Write(const std::u16string& windowsPath, const std::string& bytes) const {
  WriteBytes(Host(windowsPath), bytes);
}

std::string SeededPrefix::Read(const std::u16string& windowsPath) const { return ReadBytes(Host(windowsPath)); }

bool SeededPrefix::Exists(const std::u16string& windowsPath) const { return fs::exists(Host(windowsPath)); }

// Removes a folder with its contents; a path that does not exist is no error.
void SeededPrefix::Remove(const std::u16string& windowsPath) const { fs::remove_all(Host(windowsPath)); }

void SeededPrefix::InstallStandInInstaller() const {
  const fs::path target = Host(std::u16string(kSetupFolder) + u"\\veredi.exe");
  fs::copy_file(ZM_VEREDI_STAND_IN, target, fs::copy_options::overwrite_existing);
  // The owner's rights are added to those copied, so that the file can be executed.
  fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
}

std::string SeededPrefix::InstallerRuns() const { return Read(std::u16string(kSetupFolder) + u"\\veredi-runs.txt"); }

std::u16string SeededPrefix::InstallDataLibrary(const fs::path& library, const std::u16string& fileName) const {
  const std::u16string windowsPath = std::u16string(kProgramFolder) + u"\\" + fileName;
  fs::copy_file(library, Host(windowsPath), fs::copy_options::overwrite_existing);
  return windowsPath;
}

}  // namespace enginetest
