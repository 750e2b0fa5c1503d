// Arbitrary bytes opened as the resource pack: every entry minizip lists is asked for its size, read with
// a buffer of that size and described. No size the archive answers may exceed what its bytes can hold once
// inflated, so a caller's allocation is never driven by a declared size alone. Then the first entry is
// replaced, which copies every other entry as it is stored into a new archive.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unzip.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "fs/Files.h"
#include "htmlui/resources/ResFileZip.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

// Deflate's greatest expansion, over every byte of the input.
constexpr uint64_t kMostExpansion = 1032;

// Replacing an entry needs the suite's temporary folder.
bool InstallDataFolder() {
  HKEY key = nullptr;
  const std::u16string folder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG status = RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                     static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

std::vector<std::u16string> ListedNames(const std::filesystem::path& file) {
  std::vector<std::u16string> names;
  unzFile archive = unzOpen64(file.c_str());
  if (archive == nullptr) {
    return names;
  }
  for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      break;
    }
    std::string name(info.size_filename, '\0');
    unzGetCurrentFileInfo64(archive, nullptr, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
    names.push_back(crt::Utf8ToUtf16(name));
  }
  unzClose(archive);
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const machine::TemporaryPrefix prefix;
  static const std::filesystem::path file = prefix.Root() / "drive_c" / "resources.pak";
  static const bool installed = InstallDataFolder();
  if (!installed) {
    std::abort();
  }
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const uint64_t most = (size + 1) * kMostExpansion;

  const std::vector<std::u16string> names = ListedNames(file);
  ResFileZip archive(u"C:\\resources.pak", GENERIC_READ, OPEN_EXISTING);
  for (const std::u16string& name : names) {
    DWORD needed = 0;
    if (archive.ReadFile(name.c_str(), nullptr, &needed) == ERROR_INSUFFICIENT_BUFFER) {
      if (needed > most) {
        std::abort();
      }
      std::vector<BYTE> bytes(needed);
      archive.ReadFile(name.c_str(), bytes.data(), &needed);
    }
    ResFileInfo info;
    if (archive.GetFileInfo(name.c_str(), &info) == ERROR_SUCCESS && info.size > most) {
      std::abort();
    }
  }
  archive.Close();
  if (!names.empty()) {
    ResFileZip writable(u"C:\\resources.pak", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    writable.WriteFile(names.front().c_str(), "x", 1, nullptr, true);
  }
  return 0;
}
