/*
 * Maps the resource pack's Windows path into the current prefix, makes the folders it needs and
 * copies the built file there, replacing an earlier copy; an unmapped path throws.
 */
#include "browser/testing/ResourcePak.h"

#include <filesystem>
#include <stdexcept>

#include "machine/WindowsPath.h"

namespace browser::testing {

void InstallResourcePak() {
  std::filesystem::path installed;
  if (machine::MapWindowsPath(u"C:\\Program Files\\ZEMRO Software\\Zemro\\Resources\\resources.pak", installed) != 0) {
    throw std::runtime_error("the program folder has no place in this prefix");
  }
  std::filesystem::create_directories(installed.parent_path());
  std::filesystem::copy_file(ZM_RESOURCE_PAK, installed, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace browser::testing
