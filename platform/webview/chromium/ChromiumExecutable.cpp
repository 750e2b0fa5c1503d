/*
 * Finds the Chromium binary to start, from the environment variable or by walking PATH. A named
 * file that cannot be run gives an empty result; PATH is not tried in its place.
 */
#include "ChromiumExecutable.h"

#include <cstdlib>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace webview::chromium {
namespace {

bool IsExecutableFile(const std::string& path) {
  // A directory can pass the X_OK test too, hence the check for a regular file; stat follows
  // links, so a link to a binary counts.
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A relative folder of PATH would find whatever "chromium" lies where the program was started from.
std::string FoundOnPath(const std::string& name) {
  std::istringstream folders(Variable("PATH"));
  std::string folder;
  // With PATH "/usr/bin::bin:/opt" only /usr/bin/chromium and /opt/chromium are tried.
  while (std::getline(folders, folder, ':')) {
    std::string candidate = folder;
    candidate += '/';
    candidate += name;
    if (!folder.empty() && folder.front() == '/' && IsExecutableFile(candidate)) {
      return candidate;
    }
  }
  return "";
}

}  // namespace

std::string ChromiumExecutable() {
  const std::string named = Variable("ZM_CHROMIUM");
  if (!named.empty()) {
    return IsExecutableFile(named) ? named : "";
  }
  return FoundOnPath("chromium");
}

}  // namespace webview::chromium
