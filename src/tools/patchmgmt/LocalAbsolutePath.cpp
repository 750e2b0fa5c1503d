/*
 * Looks only at the first three characters, as in "C:\", after a length test that keeps the
 * indexes in range.
 */
#include "tools/patchmgmt/LocalAbsolutePath.h"

namespace patchmgmt {

bool IsLocalAbsolutePath(std::string_view path) {
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\';
}

}  // namespace patchmgmt
