/*
 * Carries out the Windows file calls on POSIX descriptors. CreateFileW checks the request and maps
 * the path, then OpenFile applies the sharing rules, opens the descriptor and puts it in a
 * FileObject behind a handle. Later calls look that object up again and act on its descriptor,
 * while ReadFile and WriteFile first try the handle as a byte stream. The kernel keeps the file
 * position, so reads, writes and seeks without an OVERLAPPED share it. Failures are reported
 * through the last error.
 */
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AdministratorFolders.h"
#include "FileObject.h"
#include "FsSupport.h"
#include "ShareModes.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/ByteStream.h"
#include "fs/DeviceIo.h"
#include "fs/Files.h"
#include "machine/FileLock.h"
#include "machine/SystemErrors.h"

using fs::FileIdentity;
using fs::FileObject;
using fs::ShareClaim;
using fs::ShareRegistration;
using fs::ShareTable;

namespace {

// Access that asks only for attributes counts as neither reading nor writing. Such a handle can be
// queried, but ReadFile refuses it and its sharing claim says it does not read.
bool WantsRead(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0; }

bool WantsWrite(DWORD access) {
  return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

// True for FILE_APPEND_DATA without a broader write right. The descriptor then gets O_APPEND, so
// the kernel puts each write at the current end of the file.
bool AppendsOnly(DWORD access) {
  return (access & FILE_APPEND_DATA) != 0 && (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)) == 0;
}

// The open(2) flags of a disposition, or -1 when the disposition is unknown.
int DispositionFlags(DWORD disposition) {
  switch (disposition) {
    case CREATE_NEW:
      return O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
      return O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
      return 0;
    case OPEN_ALWAYS:
      return O_CREAT;
    case TRUNCATE_EXISTING:
      return O_TRUNC;
    default:
      return -1;
  }
}

int AccessFlags(DWORD access) {
  const bool read = WantsRead(access);
  const bool write = WantsWrite(access);
  // POSIX wants some access mode on every open, so a request for neither reading nor writing falls
  // back to O_RDONLY.
  int flags = read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
  if (AppendsOnly(access)) {
    flags |= O_APPEND;
  }
  return flags;
}

std::shared_ptr<FileObject> FindFile(HANDLE handle) { return win32::FindHandleAs<FileObject>(handle); }

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 0 give 4294967296; high 0xFFFFFFFF and low 0xFFFFFFF6 give -10.
int64_t CombineOffset(DWORD low, DWORD high) { return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low); }

int64_t OffsetOf(const OVERLAPPED* overlapped) { return CombineOffset(overlapped->Offset, overlapped->OffsetHigh); }

uint64_t RangeLength(DWORD low, DWORD high) { return static_cast<uint64_t>(CombineOffset(low, high)); }

// Permissions for a file that the open creates; an existing file keeps its own. The descriptor is
// recognised by its address alone. A read-only attribute strips the write bits, turning 0644 into
// 0444 and 0600 into 0400.
mode_t CreationMode(LPSECURITY_ATTRIBUTES security, DWORD flags) {
  const bool ownerOnly = security != nullptr && security->lpSecurityDescriptor == OwnerOnlySecurityDescriptor();
  const mode_t mode = ownerOnly ? 0600 : 0644;
  return (flags & FILE_ATTRIBUTE_READONLY) != 0 ? (mode & ~mode_t{0222}) : mode;
}

FileIdentity IdentityOf(const struct stat& status) { return FileIdentity{status.st_dev, status.st_ino}; }

HANDLE OpenFile(const std::filesystem::path& host, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                mode_t mode) {
  struct stat status {};
  // Taken before the open, because afterwards nothing tells a file that was just created from one
  // that was already there.
  const bool existed = ::stat(host.c_str(), &status) == 0;
  const bool isDirectory = existed && S_ISDIR(status.st_mode);
  if (isDirectory && (flags & FILE_FLAG_BACKUP_SEMANTICS) == 0) {
    return crt::FailWith<HANDLE>(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  }
  // Answered ahead of the sharing check, so an existing file reports that it exists rather than a
  // sharing violation. O_EXCL still catches a file that appears after the stat.
  if (existed && disposition == CREATE_NEW) {
    return crt::FailWith<HANDLE>(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
  }
  const ShareClaim claim{WantsRead(access), WantsWrite(access), share};
  ShareTable& shares = ShareTable::Instance();
  // Stays in scope until the function returns, so that the sharing check, the open and the
  // registration belong to one hold on the table.
  const auto holding = shares.Hold();
  // Checked before opening, as the open itself may truncate the file.
  if (existed && !isDirectory && !shares.Admits(IdentityOf(status), claim)) {
    return crt::FailWith<HANDLE>(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
  }
  int openFlags = O_CLOEXEC | DispositionFlags(disposition);
  // A directory is opened for reading whatever access was asked, because open refuses directories
  // for writing.
  openFlags |= isDirectory ? (O_RDONLY | O_DIRECTORY) : AccessFlags(access);
  machine::UniqueFd fd(::open(host.c_str(), openFlags, mode));
  if (!fd.IsValid()) {
    return crt::FailWith<HANDLE>(errno == EEXIST ? ERROR_FILE_EXISTS : machine::ErrorFromErrno(errno),
                                 INVALID_HANDLE_VALUE);
  }
  // Asks the open descriptor, not the path: the file may be new, or the name may have come to mean
  // another file since the first stat. Directories take no part in sharing and get an empty
  // registration.
  const bool identified = !isDirectory && ::fstat(fd.Get(), &status) == 0;
  ShareRegistration sharing = identified ? shares.Register(IdentityOf(status), claim) : ShareRegistration();
  HANDLE handle = win32::InsertHandle(
      std::make_shared<FileObject>(std::move(fd), host, WantsRead(access), WantsWrite(access) && !isDirectory,
                                   (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0, std::move(sharing)));
  // A successful open sets the last error too. CREATE_ALWAYS on an existing file returns a valid
  // handle together with ERROR_ALREADY_EXISTS, so callers must judge failure by the handle.
  const bool reportsExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

// The address of the static byte is the whole meaning of this descriptor. CreationMode compares
// pointers, so callers must pass it on unchanged; a copy of the byte would not be recognised.
LPVOID OwnerOnlySecurityDescriptor() {
  static char descriptor;
  return &descriptor;
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
  // Device names are tried before anything else, so they skip the disposition, folder and
  // permission checks that apply to files.
  if (HANDLE device = fs::OpenDevicePath(fileName)) {
    return device;
  }
  if (DispositionFlags(disposition) < 0 || (disposition == TRUNCATE_EXISTING && !WantsWrite(access))) {
    return crt::FailWith<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  std::filesystem::path host;
  if (const DWORD error = fs::MapExistingFolderPath(fileName, host); error != ERROR_SUCCESS) {
    return crt::FailWith<HANDLE>(error, INVALID_HANDLE_VALUE);
  }
  // Every disposition except OPEN_EXISTING can create or empty a file, so it needs the same
  // permission as writing even when only read access is requested.
  if ((WantsWrite(access) || disposition != OPEN_EXISTING) && fs::IsRefusedToStandardUser(host)) {
    return crt::FailWith<HANDLE>(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  }
  return OpenFile(host, access, share, disposition, flagsAndAttributes, CreationMode(security, flagsAndAttributes));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  if (auto stream = win32::FindHandleAs<fs::ByteStream>(file)) {
    DWORD done = 0;
    const BOOL result = stream->Read(buffer, toRead, done);
    if (read != nullptr) {
      *read = done;
    }
    return result;
  }
  auto object = FindFile(file);
  if (!object) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  if (read != nullptr) {
    *read = 0;
  }
  if (!object->CanRead()) {
    return crt::FailWith<BOOL>(ERROR_ACCESS_DENIED, FALSE);
  }
  // An OVERLAPPED only supplies the offset here: pread finishes before the call returns and leaves
  // the file position alone. A call interrupted by a signal before any data arrives is repeated.
  // At the end of the file the count is 0 and the result is still TRUE.
  ssize_t count = 0;
  do {
    count = overlapped != nullptr ? ::pread(object->Fd(), buffer, toRead, OffsetOf(overlapped))
                                  : ::read(object->Fd(), buffer, toRead);
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    return crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
  }
  if (read != nullptr) {
    *read = static_cast<DWORD>(count);
  }
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (auto stream = win32::FindHandleAs<fs::ByteStream>(file)) {
    DWORD done = 0;
    const BOOL result = stream->Write(buffer, toWrite, done);
    if (written != nullptr) {
      *written = done;
    }
    return result;
  }
  auto object = FindFile(file);
  if (!object) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  if (written != nullptr) {
    *written = 0;
  }
  if (!object->CanWrite()) {
    return crt::FailWith<BOOL>(ERROR_ACCESS_DENIED, FALSE);
  }
  const auto* bytes = static_cast<const char*>(buffer);
  // The budget may grant less than was asked. If 60 of 100 bytes are granted, those 60 are written
  // and reported through written, and the call then fails with the budget's error.
  const DWORD allowed = fs::TakeFromWriteBudget(toWrite);
  DWORD done = 0;
  // The kernel may accept only part of a request. After 4096 of 10000 bytes, the next round starts
  // 4096 bytes further on in both the buffer and the explicit offset.
  while (done < allowed) {
    const ssize_t count = overlapped != nullptr
                              ? ::pwrite(object->Fd(), bytes + done, allowed - done, OffsetOf(overlapped) + done)
                              : ::write(object->Fd(), bytes + done, allowed - done);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
    }
    done += static_cast<DWORD>(count);
  }
  if (written != nullptr) {
    *written = done;
  }
  return allowed == toWrite ? TRUE : crt::FailWith<BOOL>(fs::WriteBudgetSpent(), FALSE);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod) {
  auto object = FindFile(file);
  if (!object) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  if (moveMethod > FILE_END) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  const int whence = moveMethod == FILE_BEGIN ? SEEK_SET : (moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END);
  // The target is worked out before the final seek so that a negative one gets its own error code.
  // From position 10, FILE_CURRENT with -20 gives -10 and fails with ERROR_NEGATIVE_SEEK.
  const off_t base = whence == SEEK_SET ? 0 : ::lseek(object->Fd(), 0, whence);
  if (base + distance.QuadPart < 0) {
    return crt::FailWith<BOOL>(ERROR_NEGATIVE_SEEK, FALSE);
  }
  const off_t position = ::lseek(object->Fd(), base + distance.QuadPart, SEEK_SET);
  if (position < 0) {
    return crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
  }
  if (newPosition != nullptr) {
    newPosition->QuadPart = position;
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  LARGE_INTEGER move{};
  // Without a high half the distance is a signed 32-bit number, so -10 moves back ten bytes. With
  // one, the low half is only the lower 32 bits of a 64-bit distance and carries no sign itself.
  move.QuadPart = distanceHigh != nullptr
                      ? CombineOffset(static_cast<DWORD>(distance), static_cast<DWORD>(*distanceHigh))
                      : distance;
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(file, move, &position, moveMethod)) {
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) {
    *distanceHigh = position.u.HighPart;
  }
  // A valid position can have a low half of 0xFFFFFFFF, the same value as
  // INVALID_SET_FILE_POINTER. Clearing the last error lets the caller tell the two apart.
  SetLastError(ERROR_SUCCESS);
  return position.u.LowPart;
}

BOOL SetEndOfFile(HANDLE file) {
  auto object = FindFile(file);
  if (!object) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  if (!object->CanWrite()) {
    return crt::FailWith<BOOL>(ERROR_ACCESS_DENIED, FALSE);
  }
  // The current position becomes the new length. ftruncate can also lengthen the file, filling the
  // gap with zeros, and it doesn't move the position.
  const off_t position = ::lseek(object->Fd(), 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(object->Fd(), position) != 0) {
    return crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
  }
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  auto object = FindFile(file);
  if (!object) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  struct stat status {};
  if (size == nullptr || ::fstat(object->Fd(), &status) != 0) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  size->QuadPart = status.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    return INVALID_FILE_SIZE;
  }
  if (sizeHigh != nullptr) {
    *sizeHigh = static_cast<DWORD>(size.u.HighPart);
  }
  // Needed for the same reason as in SetFilePointer: a file of 4294967295 bytes has a low half
  // equal to INVALID_FILE_SIZE.
  SetLastError(ERROR_SUCCESS);
  return size.u.LowPart;
}

BOOL FlushFileBuffers(HANDLE file) {
  auto object = FindFile(file);
  if (!object) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  // fdatasync waits for the contents and the metadata needed to read them back, such as the size,
  // but may leave timestamps unwritten.
  return ::fdatasync(object->Fd()) == 0 ? TRUE : crt::FailWith<BOOL>(machine::ErrorFromErrno(errno), FALSE);
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  auto object = FindFile(file);
  struct stat status {};
  if (!object || ::fstat(object->Fd(), &status) != 0) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  // The POSIX stat structure has no creation time, so the last modification stands in for it, and
  // the value moves when the file is written.
  if (creation != nullptr) {
    *creation = fs::ToFileTime(status.st_mtim);
  }
  if (lastAccess != nullptr) {
    *lastAccess = fs::ToFileTime(status.st_atim);
  }
  if (lastWrite != nullptr) {
    *lastWrite = fs::ToFileTime(status.st_mtim);
  }
  return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  auto object = FindFile(file);
  struct stat status {};
  if (!object || ::fstat(object->Fd(), &status) != 0) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  if (information == nullptr) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  const auto size = static_cast<uint64_t>(status.st_size);
  // Inode and device number together identify a file. They are reported as the file index and the
  // volume serial number, which callers can compare to learn whether two handles mean the same
  // file.
  const auto index = static_cast<uint64_t>(status.st_ino);
  information->dwFileAttributes = fs::AttributesOf(status);
  information->ftCreationTime = fs::ToFileTime(status.st_mtim);
  information->ftLastAccessTime = fs::ToFileTime(status.st_atim);
  information->ftLastWriteTime = fs::ToFileTime(status.st_mtim);
  information->dwVolumeSerialNumber = static_cast<DWORD>(status.st_dev);
  information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  information->nFileSizeLow = static_cast<DWORD>(size);
  information->nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
  information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  information->nFileIndexLow = static_cast<DWORD>(index);
  return TRUE;
}

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD, DWORD lengthLow, DWORD lengthHigh, LPOVERLAPPED overlapped) {
  auto object = FindFile(file);
  if (!object) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  const uint64_t length = RangeLength(lengthLow, lengthHigh);
  if (overlapped == nullptr) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  // An empty range locks nothing at home; to fcntl a length of 0 would mean "to the end of the file".
  if (length == 0) {
    return TRUE;
  }
  const auto mode = (flags & LOCKFILE_EXCLUSIVE_LOCK) != 0 ? machine::LockMode::Exclusive : machine::LockMode::Shared;
  const uint64_t offset = static_cast<uint64_t>(OffsetOf(overlapped));
  // The lock helpers return an error number instead of setting errno. Without
  // LOCKFILE_FAIL_IMMEDIATELY the call goes to LockRange rather than the variant that only tries.
  const int error = (flags & LOCKFILE_FAIL_IMMEDIATELY) != 0
                        ? machine::TryLockRange(object->LockFd(), mode, offset, length)
                        : machine::LockRange(object->LockFd(), mode, offset, length);
  if (error == EAGAIN) {
    return crt::FailWith<BOOL>(ERROR_LOCK_VIOLATION, FALSE);
  }
  return error == 0 ? TRUE : crt::FailWith<BOOL>(machine::ErrorFromErrno(error), FALSE);
}

BOOL UnlockFileEx(HANDLE file, DWORD, DWORD lengthLow, DWORD lengthHigh, LPOVERLAPPED overlapped) {
  auto object = FindFile(file);
  if (!object) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  const uint64_t length = RangeLength(lengthLow, lengthHigh);
  if (overlapped == nullptr) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  // Mirrors LockFileEx: an empty range took no lock, and passing 0 on to fcntl would release
  // everything from the offset to the end of the file.
  if (length == 0) {
    return TRUE;
  }
  const int error = machine::UnlockRange(object->LockFd(), static_cast<uint64_t>(OffsetOf(overlapped)), length);
  return error == 0 ? TRUE : crt::FailWith<BOOL>(machine::ErrorFromErrno(error), FALSE);
}

BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD lengthLow, DWORD lengthHigh) {
  OVERLAPPED range;
  range.Offset = offsetLow;
  range.OffsetHigh = offsetHigh;
  // The plain call has no flags of its own, so it asks for an exclusive lock and fails at once on
  // a conflict.
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, lengthLow, lengthHigh, &range);
}

BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD lengthLow, DWORD lengthHigh) {
  OVERLAPPED range;
  range.Offset = offsetLow;
  range.OffsetHigh = offsetHigh;
  return UnlockFileEx(file, 0, lengthLow, lengthHigh, &range);
}
