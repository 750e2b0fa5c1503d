/*
 * Keeps a parsed hive in step with its file. Read and Modify both take the mutex and go through
 * ReadFresh, which parses only when the file's stamp differs from the remembered one. Modify also
 * holds the lock file from before that re-read until Write has renamed the new text into place.
 * Trees are handed out as shared pointers to const and are replaced, not edited, so a reader keeps
 * the tree it got while later changes go on.
 */
#include "HiveFile.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HiveText.h"
#include "crt/ErrorCodes.h"
#include "machine/FileLock.h"
#include "machine/SystemErrors.h"
#include "machine/UniqueFd.h"

namespace registry {
namespace {

bool ReadAll(int fd, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) {
      return true;
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.append(buffer, static_cast<size_t>(count));
  }
}

// One write may take only part of the text, so the loop drops what was taken and goes on with the
// rest.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = ::write(fd, text.data(), text.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

// Flushed before it is renamed over the hive, so a crash never leaves a renamed but empty hive.
DWORD WriteFlushed(const std::filesystem::path& file, std::string_view text) {
  machine::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!fd.IsValid() || !WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0) {
    return machine::ErrorFromErrno(errno);
  }
  return ERROR_SUCCESS;
}

}  // namespace

HiveFile::Stamp HiveFile::StampOf(const struct stat& status) {
  return Stamp{status.st_ino, status.st_size,
               static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
}

HiveFile::HiveFile(std::filesystem::path file)
    : file_(std::move(file)), lockFile_(file_.string() + ".lock"), contents_(std::make_shared<HiveKey>()) {}

DWORD HiveFile::Read(std::shared_ptr<const HiveKey>& contents) {
  std::lock_guard lock(mutex_);
  const DWORD error = ReadFresh();
  if (error == ERROR_SUCCESS) {
    contents = contents_;
  }
  return error;
}

DWORD HiveFile::ReadFresh() {
  // A stat by name is enough to see that nothing changed, the common case; a hive replaced between this
  // stat and the read below only costs one more parse next time.
  struct stat status {};
  if (::stat(file_.c_str(), &status) == 0 && StampOf(status) == stamp_) {
    return ERROR_SUCCESS;
  }
  machine::UniqueFd fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsValid()) {
    if (errno != ENOENT) {
      return ERROR_CANTREAD;
    }
    // A missing file counts as an empty hive. The default stamp has size -1, which no real file
    // has, so the next read looks at the disk again.
    stamp_ = Stamp{};
    contents_ = std::make_shared<HiveKey>();
    return ERROR_SUCCESS;
  }
  // Stamped from the open descriptor and not by name, so the stamp belongs to the file whose bytes
  // are read next, even if another was renamed over it meanwhile.
  if (::fstat(fd.Get(), &status) != 0) {
    return ERROR_CANTREAD;
  }
  std::string text;
  if (!ReadAll(fd.Get(), text)) {
    return ERROR_CANTREAD;
  }
  auto parsed = ParseHive(text);
  if (!parsed) {
    return ERROR_REGISTRY_CORRUPT;
  }
  // Reached only after a full parse: a failed read leaves the earlier tree and stamp together, and
  // the next call tries again.
  contents_ = std::make_shared<const HiveKey>(std::move(*parsed));
  stamp_ = StampOf(status);
  return ERROR_SUCCESS;
}

DWORD HiveFile::Modify(const std::function<DWORD(HiveKey&)>& change) {
  std::lock_guard lock(mutex_);
  std::error_code ignored;
  std::filesystem::create_directories(file_.parent_path(), ignored);
  int lockError = 0;
  // The lock sits on a file of its own because the rename in Write gives the hive a new inode; a
  // lock on the old one would not hold back a process that opens the new one.
  const auto hiveLock = machine::FileLock::Acquire(lockFile_, machine::LockMode::Exclusive, lockError);
  if (!hiveLock) {
    return machine::ErrorFromErrno(lockError);
  }
  DWORD error = ReadFresh();
  if (error != ERROR_SUCCESS) {
    return error;
  }
  // The change works on a copy, so a refused change or a failed write leaves the cached tree as it
  // was.
  HiveKey changed = *contents_;
  error = change(changed);
  if (error != ERROR_SUCCESS) {
    return error;
  }
  return Write(std::move(changed));
}

DWORD HiveFile::Write(HiveKey&& contents) {
  // In the hive's own folder, since a rename cannot cross file systems. The fixed name is enough
  // because Modify calls this under the exclusive lock.
  const std::filesystem::path temporary = file_.string() + ".new";
  DWORD error = WriteFlushed(temporary, SerializeHive(contents));
  if (error == ERROR_SUCCESS && ::rename(temporary.c_str(), file_.c_str()) != 0) {
    error = machine::ErrorFromErrno(errno);
  }
  if (error != ERROR_SUCCESS) {
    ::unlink(temporary.c_str());
    return error;
  }
  contents_ = std::make_shared<const HiveKey>(std::move(contents));
  // Still under the hive's lock, so the file is the one just written.
  struct stat status {};
  stamp_ = ::stat(file_.c_str(), &status) == 0 ? StampOf(status) : Stamp{};
  return ERROR_SUCCESS;
}

}  // namespace registry
