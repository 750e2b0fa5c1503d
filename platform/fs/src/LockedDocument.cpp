#include "fs/LockedDocument.h"

#include <memory>
#include <utility>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "win32/KernelObject.h"

namespace fs {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OpenedFile = std::unique_ptr<void, HandleCloser>;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kWholeFile = 0xFFFFFFFF;

OpenedFile OpenFile(const std::u16string& path, DWORD access, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  return OpenedFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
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

bool SameFile(HANDLE first, HANDLE second) {
  BY_HANDLE_FILE_INFORMATION one;
  BY_HANDLE_FILE_INFORMATION other;
  return GetFileInformationByHandle(first, &one) && GetFileInformationByHandle(second, &other) &&
         one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}

bool StillNamedBy(HANDLE file, const std::u16string& path) {
  const OpenedFile named = OpenFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING);
  return named && SameFile(file, named.get());
}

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
    if (StillNamedBy(locked->get(), path)) {
      return locked;
    }
  }
}

std::optional<std::string> ReadWholeFile(HANDLE file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) {
    return std::nullopt;
  }
  if (size.QuadPart >= (LONGLONG{1} << 32)) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    const auto wanted = static_cast<DWORD>(bytes.size() - done);
    if (!ReadFile(file, bytes.data() + done, wanted, &read, nullptr)) {
      return std::nullopt;
    }
    if (read == 0) {
      break;
    }
    done += read;
  }
  bytes.resize(done);
  return bytes;
}

bool WriteWholeFile(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto wanted = static_cast<DWORD>(bytes.size() - done);
    if (!WriteFile(file, bytes.data() + done, wanted, &written, nullptr)) {
      return false;
    }
    if (written == 0) {
      return Fail(ERROR_WRITE_FAULT);
    }
    done += written;
  }
  return SetEndOfFile(file) != FALSE;
}

bool DiscardAfterFailure(const std::u16string& file) {
  const DWORD error = GetLastError();
  DeleteFileW(file.c_str());
  return Fail(error);
}

// Called under the document's exclusive lock, so the temporary file is this writer's alone (one left by a
// killed writer is removed first). Until the rename the old document stays whole under its name.
bool ReplaceContents(const std::u16string& path, const std::string& bytes) {
  const std::u16string temporary = path + u".new";
  DeleteFileW(temporary.c_str());
  {
    const OpenedFile file = OpenFile(temporary, FILE_WRITE_DATA, CREATE_NEW);
    if (!file) {
      return false;
    }
    if (!WriteWholeFile(file.get(), bytes) || !FlushFileBuffers(file.get())) {
      return DiscardAfterFailure(temporary);
    }
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return DiscardAfterFailure(temporary);
  }
  return true;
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
    replaced = after ? ReplaceContents(path, *after) : Fail(ERROR_INVALID_PARAMETER);
  }
  if (!replaced && current->created()) {
    return DiscardAfterFailure(path);
  }
  return replaced;
}

}  // namespace fs
