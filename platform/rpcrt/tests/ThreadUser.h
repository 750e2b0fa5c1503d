#pragma once

// Runs the calling thread, and no other, as another user, so that one test process can be several peers:
// the kernel keeps credentials per thread, and the raw system calls change the caller's alone (the C
// library's wrappers change every thread's). Needs root; a connection keeps the user it was made as.

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <grp.h>
#include <gtest/gtest.h>

#include "machine/SocketFolder.h"
#include "machine/UniqueFd.h"

namespace rpcrt::testing {

// Whether this process may act as other users.
inline bool CanActAsOtherUsers() {
  if (geteuid() != 0) {
    return false;
  }
  const bool switched = syscall(SYS_setresuid, -1, 4242, -1) == 0;
  return switched && syscall(SYS_setresuid, -1, 0, -1) == 0;
}

// Opens the way down to the prefix's socket folder (the user's base and the prefix's folder) to `way` for its
// length, as an administrator serving other users would have it; the base is the user's own again after it.
// The base is shared by every test process of the user, so the way is held under a lock on the base: another
// process closing it in the middle of a test would leave that test's other users outside.
class OpenWayToSocketFolder {
 public:
  explicit OpenWayToSocketFolder(std::filesystem::perms way)
      : base_(machine::SocketBase()),
        lock_(::open(machine::MakeSocketFolder().parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(lock_.Get(), LOCK_EX), 0) << errno;
    for (const auto& folder : {base_, machine::SocketFolder()}) {
      std::filesystem::permissions(folder, way);
    }
  }
  ~OpenWayToSocketFolder() { std::filesystem::permissions(base_, std::filesystem::perms::owner_all); }
  OpenWayToSocketFolder(const OpenWayToSocketFolder&) = delete;
  OpenWayToSocketFolder& operator=(const OpenWayToSocketFolder&) = delete;

 private:
  std::filesystem::path base_;
  machine::UniqueFd lock_;
};

class ThreadUser {
 public:
  // With `group`, the thread also takes that group and leaves every other; without, it keeps root's groups.
  explicit ThreadUser(uid_t user, std::optional<gid_t> group = std::nullopt)
      : groups_(static_cast<size_t>(getgroups(0, nullptr))) {
    getgroups(static_cast<int>(groups_.size()), groups_.data());
    if (group) {
      EXPECT_EQ(syscall(SYS_setgroups, 0, nullptr), 0) << errno;
      EXPECT_EQ(syscall(SYS_setresgid, -1, *group, -1), 0) << errno;
    }
    EXPECT_EQ(syscall(SYS_setresuid, -1, user, -1), 0) << errno;
  }
  ~ThreadUser() {
    // Root again first: the group calls need its rights.
    EXPECT_EQ(syscall(SYS_setresuid, -1, 0, -1), 0) << errno;
    EXPECT_EQ(syscall(SYS_setresgid, -1, getgid(), -1), 0) << errno;
    EXPECT_EQ(syscall(SYS_setgroups, groups_.size(), groups_.data()), 0) << errno;
  }
  ThreadUser(const ThreadUser&) = delete;
  ThreadUser& operator=(const ThreadUser&) = delete;

 private:
  std::vector<gid_t> groups_;
};

}  // namespace rpcrt::testing
