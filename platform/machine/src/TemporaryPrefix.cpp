/*
 * Makes a uniquely named folder, installs it as the prefix for the object's lifetime and deletes
 * it afterwards. A process-wide record of the newest such folder lets RemoveOwnTemporaryPrefix
 * clean up when destructors will not run.
 */
#include "machine/TemporaryPrefix.h"

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

#include "machine/Prefix.h"
#include "machine/SocketFolder.h"

namespace machine {
namespace {

std::filesystem::path MakeUniqueFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zm-prefix-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary prefix");
  }
  return pattern;
}

struct OwnPrefix {
  std::mutex lock;
  std::filesystem::path root;
  pid_t maker = 0;
};

OwnPrefix& Own() {
  static OwnPrefix own;
  return own;
}

}  // namespace

TemporaryPrefix::TemporaryPrefix() : root_(MakeUniqueFolder()) {
  {
    std::lock_guard guard(Own().lock);
    Own().root = root_;
    Own().maker = ::getpid();
  }
  SetPrefixRoot(root_);
  EnsurePrefixFolders();
}

TemporaryPrefix::~TemporaryPrefix() {
  {
    std::lock_guard guard(Own().lock);
    // With two prefixes alive the record names the later one, so destroying the earlier must leave
    // it alone.
    if (Own().root == root_) {
      Own().root.clear();
    }
  }
  // Goes before the root is reset, because the socket folder is found from the current prefix
  // root.
  RemoveSocketFolder();
  SetPrefixRoot({});
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void RemoveOwnTemporaryPrefix() {
  std::lock_guard guard(Own().lock);
  // A forked child inherits the record but has another pid, so it deletes nothing.
  if (!Own().root.empty() && Own().maker == ::getpid()) {
    RemoveSocketFolder();
    std::error_code ignored;
    std::filesystem::remove_all(Own().root, ignored);
    Own().root.clear();
  }
}

}  // namespace machine
