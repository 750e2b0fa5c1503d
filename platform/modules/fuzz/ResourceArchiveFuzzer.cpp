// Resource modules are zip archives on disk that anyone able to write the program folder can replace:
// any bytes load or are refused, without a crash and without allocating what a header only declares.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "modules/ResourceArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zm-archive-fuzz-" + std::to_string(::getpid()) + ".dll");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (const auto archive = modules::ResourceArchive::Read(file.string())) {
    (void)archive->FindString(1);
    (void)archive->HasType(modules::CanonicalResourceId(23));
    if (const modules::ResourceEntry* entry = archive->Find(u"#23", u"#1")) {
      (void)entry->data.at(entry->size);
    }
  }
  std::filesystem::remove(file);
  return 0;
}
