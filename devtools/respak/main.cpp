// respak: packs files into a resource pack, the archive the embedded browser's resource loader reads.
//   respak <output> <file>...
// Each file goes in under its own name, without its folders, with one fixed time, so the same files give the
// same pack. The pack is written by the program's own archive class inside a temporary machine prefix, then
// copied to <output>.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "fs/Files.h"
#include "htmlui/resources/ResFileZip.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"

namespace {

constexpr char16_t kPackInPrefix[] = u"C:\\resources.pak";
constexpr SYSTEMTIME kPackTime{.wYear = 2014, .wMonth = 1, .wDay = 1};

// A fresh prefix under the temporary folder, removed with everything in it.
class ScratchPrefix {
 public:
  ScratchPrefix() {
    std::string pattern = (std::filesystem::temp_directory_path() / "respak-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
    }
    root_ = pattern;
    std::filesystem::create_directories(root_ / "drive_c");
    machine::SetPrefixRoot(root_);
  }
  ~ScratchPrefix() {
    machine::SetPrefixRoot({});
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchPrefix(const ScratchPrefix&) = delete;
  ScratchPrefix& operator=(const ScratchPrefix&) = delete;

 private:
  std::filesystem::path root_;
};

std::vector<char> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + file.string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Pack(const std::filesystem::path& output, const std::vector<std::filesystem::path>& files) {
  ScratchPrefix scratch;
  {
    ResFileZip pack(kPackInPrefix, GENERIC_WRITE, CREATE_ALWAYS);
    for (const std::filesystem::path& file : files) {
      const std::vector<char> bytes = ReadWhole(file);
      const std::u16string name = crt::Utf8ToUtf16(file.filename().string());
      if (const DWORD status =
              pack.WriteFile(name.c_str(), bytes.data(), static_cast<DWORD>(bytes.size()), &kPackTime, false);
          status != ERROR_SUCCESS) {
        throw std::runtime_error("cannot pack " + file.string() + ": error " + std::to_string(status));
      }
    }
    if (const DWORD status = pack.Close(); status != ERROR_SUCCESS) {
      throw std::runtime_error("cannot finish the pack: error " + std::to_string(status));
    }
  }
  std::filesystem::path packed;
  if (machine::MapWindowsPath(kPackInPrefix, packed) != ERROR_SUCCESS) {
    throw std::runtime_error("no place for the pack");
  }
  if (output.has_parent_path()) {
    std::filesystem::create_directories(output.parent_path());
  }
  std::filesystem::copy_file(packed, output, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: respak <output> <file>...\n";
    return 2;
  }
  try {
    Pack(argv[1], std::vector<std::filesystem::path>(argv + 2, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "respak: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
