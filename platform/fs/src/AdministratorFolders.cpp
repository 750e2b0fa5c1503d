/*
 * Reads the prefix's list afresh on each call for a process that is not elevated, so an edit to
 * the list counts from the next call on.
 */
#include "AdministratorFolders.h"

#include <fstream>
#include <string>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"
#include "win32/ProcessToken.h"

namespace fs {
namespace {

bool LiesIn(const std::filesystem::path& host, const std::filesystem::path& folder) {
  const std::filesystem::path relative = host.lexically_normal().lexically_relative(folder.lexically_normal());
  // A path equal to the folder gives "." and counts as inside; a path beside it starts with "..",
  // and an empty result means no relative path exists.
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

bool IsRefusedToStandardUser(const std::filesystem::path& host) {
  if (win32::CurrentProcessTokenFacts().elevated) {
    return false;
  }
  std::ifstream list(machine::PrefixRoot() / "admin-folders");
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::filesystem::path folder;
    if (!line.empty() && machine::MapWindowsPath(crt::Utf8ToUtf16(line), folder) == ERROR_SUCCESS &&
        LiesIn(host, folder)) {
      return true;
    }
  }
  return false;
}

}  // namespace fs
