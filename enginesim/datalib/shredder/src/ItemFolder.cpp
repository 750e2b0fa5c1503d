/*
 * Reaches an item's folder by walking down from its drive's folder while refusing links, then
 * keeps the folder's descriptor together with the item's name. Open checks the path by its text
 * first, then walks it with one openat2 call or, failing that, part by part. Status, Rename and
 * Remove work relative to the descriptor, so a change to the folders above can't lead them
 * elsewhere. Failures of the system calls come back as Windows error codes made from errno.
 */
#include "ItemFolder.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/openat2.h>

#include "crt/ErrorCodes.h"
#include "machine/Prefix.h"
#include "machine/SystemErrors.h"

namespace enginesim::shredder {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A link met on the way (or a way leading out of the drive) is refused as the job's checks refuse it.
DWORD ErrorOfWalk(int error) {
  return error == ELOOP || error == EXDEV ? static_cast<DWORD>(ERROR_ACCESS_DENIED) : machine::ErrorFromErrno(error);
}

// RESOLVE_BENEATH makes the kernel answer EXDEV for a way that leaves the drive's folder, and
// RESOLVE_NO_SYMLINKS makes it answer ELOOP for a link; ErrorOfWalk relies on both.
int OpenBeneath(int drive, const std::filesystem::path& relative) {
  open_how how{};
  how.flags = kFolderFlags;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
  return static_cast<int>(::syscall(SYS_openat2, drive, relative.c_str(), &how, sizeof how));
}

// Where openat2 is missing: one step at a time, none of them following a link.
int OpenStepByStep(int drive, const std::filesystem::path& relative) {
  // A duplicate, because the walk closes each folder as it moves on and the drive's descriptor
  // belongs to the caller.
  machine::UniqueFd folder(::fcntl(drive, F_DUPFD_CLOEXEC, 0));
  for (const std::filesystem::path& part : relative) {
    if (!folder.IsValid()) {
      return -1;
    }
    // Refused even where it would stay inside the drive, with the errno openat2 uses for leaving
    // it.
    if (part == "..") {
      errno = EXDEV;
      return -1;
    }
    if (part != ".") {
      machine::UniqueFd next(::openat(folder.Get(), part.c_str(), kFolderFlags | O_NOFOLLOW));
      if (!next.IsValid()) {
        // With O_DIRECTORY a link answers ENOTDIR, which would read as a missing folder.
        const int error = errno;
        struct stat status {};
        const bool isLink = error == ENOTDIR &&
                            ::fstatat(folder.Get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                            S_ISLNK(status.st_mode);
        errno = isLink ? ELOOP : error;
        return -1;
      }
      folder = std::move(next);
    }
  }
  return folder.IsValid() ? folder.Release() : -1;
}

}  // namespace

ItemFolder ItemFolder::Open(const std::u16string& windowsPath, const std::filesystem::path& host, DWORD& error,
                            Walk walk) {
  error = ERROR_SUCCESS;
  const std::filesystem::path driveFolder =
      machine::DriveFolder(static_cast<char>(windowsPath.empty() ? 0 : windowsPath[0]));
  // For an item directly in the drive's folder this is ".", which both walks accept.
  std::filesystem::path relative = host.parent_path().lexically_relative(driveFolder);
  // An empty result means the two paths can't be related, ".." that the item lies outside the
  // drive; without a file name there is nothing to reach inside the folder.
  if (relative.empty() || *relative.begin() == ".." || !host.has_filename()) {
    error = ERROR_ACCESS_DENIED;
    return ItemFolder(machine::UniqueFd(-1), {});
  }
  const machine::UniqueFd drive(::open(driveFolder.c_str(), kFolderFlags));
  if (!drive.IsValid()) {
    error = machine::ErrorFromErrno(errno);
    return ItemFolder(machine::UniqueFd(-1), {});
  }
  int folder = walk == Walk::kBeneath ? OpenBeneath(drive.Get(), relative) : -1;
  // ENOSYS means the kernel has no openat2, E2BIG that it doesn't know the structure passed,
  // EAGAIN that it couldn't vouch for the walk. Other errors are real answers and stand.
  if (walk == Walk::kStepByStep || (folder < 0 && (errno == ENOSYS || errno == E2BIG || errno == EAGAIN))) {
    folder = OpenStepByStep(drive.Get(), relative);
  }
  if (folder < 0) {
    error = ErrorOfWalk(errno);
  }
  return ItemFolder(machine::UniqueFd(folder), host.filename().string());
}

DWORD ItemFolder::Status(struct stat& status) const {
  return ::fstatat(folder_.Get(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? ERROR_SUCCESS
                                                                                    : machine::ErrorFromErrno(errno);
}

DWORD ItemFolder::Rename(const std::string& newName) {
  if (::renameat2(folder_.Get(), name_.c_str(), folder_.Get(), newName.c_str(), RENAME_NOREPLACE) != 0) {
    return machine::ErrorFromErrno(errno);
  }
  // Changed only after success, so that after a refused rename Remove still finds the item under
  // its old name.
  name_ = newName;
  return ERROR_SUCCESS;
}

DWORD ItemFolder::Remove(bool folder) const {
  return ::unlinkat(folder_.Get(), name_.c_str(), folder ? AT_REMOVEDIR : 0) == 0 ? ERROR_SUCCESS
                                                                                  : machine::ErrorFromErrno(errno);
}

}  // namespace enginesim::shredder
