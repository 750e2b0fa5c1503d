/*
 * Makes a uniquely named scratch folder and deletes it on destruction; an empty path_ records that
 * creation failed, so nothing is removed.
 */
#include "BenchFolder.h"

#include <cstdlib>

BenchFolder::BenchFolder(const std::string& program) {
  std::string pattern = (std::filesystem::temp_directory_path() / (program + ".XXXXXX")).string();
  // mkdtemp overwrites the X's in place, hence the writable string.
  if (mkdtemp(pattern.data()) != nullptr) {
    path_ = pattern;
  }
}

BenchFolder::~BenchFolder() {
  if (!Made()) {
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string BenchFolder::NewFolder(const std::string& name) const {
  std::error_code ignored;
  std::filesystem::create_directories(path_ / name, ignored);
  return Path(name);
}
