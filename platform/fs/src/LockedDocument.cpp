#include "fs/LockedDocument.h"

#include <memory>
#include <utility>

#include "FsSupport.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/FileIdentity.h"
#include "fs/Files.h"
#include "fs/WholeFiles.h"
#include "win32/KernelObject.h"

namespace fs {
namespace {

constexpr DWORD kWholeFile = 0xFFFFFFFF;

OpenedFile OpenFile(const std::u16string& path, DWORD access, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  return OpenedFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// Readers and writers of a document wait for each other over the whole file, in every process.
class LockedFile {
 public:
  LockedFile(OpenedFile file, bool created, bool exclusive) : file_(std::move(file)), created_(created) {
    OVERLAPPED fromStart;
    locked_ = LockFileEx(file_.get(), exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, kWholeFile, 0, &fromStart) != FALSE;
  }
  ~LockedFile() {
    if (!locked_) {
      return;
    }
    OVERLAPPED fromStart;
    UnlockFileEx(file_.get(), 0, kWholeFile, 0, &fromStart);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  bool locked() const { return locked_; }
  // Whether opening the file created it.
  bool created() const { return created_; }
  HANDLE get() const { return file_.get(); }

 private:
  OpenedFile file_;
  bool created_;
  bool locked_ = false;
};

// A writer replaces the document by renaming a new file over it, so a lock granted on the file opened
// before that rename guards nothing: the file the path names is opened and locked again.
std::unique_ptr<LockedFile> OpenLocked(const std::u16string& path, DWORD access, DWORD disposition, bool exclusive) {
  for (;;) {
    OpenedFile file = OpenFile(path, access, disposition);
    if (!file) {
      return nullptr;
    }
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    auto locked = std::make_unique<LockedFile>(std::move(file), created, exclusive);
    if (!locked->locked()) {
      return nullptr;
    }
    if (IsStillNamedBy(locked->get(), path)) {
      return locked;
    }
  }
}

}  // namespace

std::optional<std::string> ReadLockedDocument(const std::u16string& path) {
  const auto file = OpenLocked(path, FILE_READ_DATA, OPEN_EXISTING, false);
  if (!file) {
    return std::nullopt;
  }
  return ReadWholeFile(file->get());
}

bool ReplaceLockedDocument(const std::u16string& path, const DocumentEdit& edit) {
  const auto current = OpenLocked(path, FILE_READ_DATA | FILE_WRITE_DATA, OPEN_ALWAYS, true);
  if (!current) {
    return false;
  }
  const std::optional<std::string> before = current->created() ? std::string() : ReadWholeFile(current->get());
  bool replaced = false;
  if (before) {
    const std::optional<std::string> after = edit(*before);
    // Under the document's exclusive lock, so the temporary file is this writer's alone.
    replaced = after ? ReplaceWholeFile(path, *after) : crt::FailWith(ERROR_INVALID_PARAMETER, false);
  }
  if (!replaced && current->created()) {
    return DiscardAfterFailure(path);
  }
  return replaced;
}

}  // namespace fs
