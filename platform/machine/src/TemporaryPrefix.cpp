#include "machine/TemporaryPrefix.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "machine/Prefix.h"

namespace machine {
namespace {

std::filesystem::path MakeUniqueFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zm-prefix-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary prefix");
  }
  return pattern;
}

}  // namespace

TemporaryPrefix::TemporaryPrefix() : root_(MakeUniqueFolder()) {
  SetPrefixRoot(root_);
  EnsurePrefixFolders();
}

TemporaryPrefix::~TemporaryPrefix() {
  SetPrefixRoot({});
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace machine
