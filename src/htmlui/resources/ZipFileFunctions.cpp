#include "htmlui/resources/ZipFileFunctions.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/WinTypes.h"
#include "fs/Files.h"
#include "suite/common/DepFiles.h"

namespace htmlui {
namespace {

constexpr ZPOS64_T kUnknownPosition = static_cast<ZPOS64_T>(-1);
// minizip reads an entry's directory record and its local header a few bytes at a time; one read of this
// many bytes answers all of them, and the data of a small entry after its header.
constexpr DWORD kWindowBytes = 4096;

// An archive file as minizip sees it. One opened for reading is read through a window of its bytes, so that
// a read by name costs a few system calls rather than dozens; one opened for writing is used as it is.
class ZipStream {
 public:
  ZipStream(HANDLE file, bool reading) : file_(file), reading_(reading) {}

  HANDLE File() const { return file_; }

  // minizip only sees a short count; the reason it reports as a system error has to be in the last error.
  uLong Read(void* buffer, uLong size) {
    failure_ = ERROR_HANDLE_EOF;
    const uLong done = reading_ ? ReadThroughWindow(static_cast<BYTE*>(buffer), size) : ReadFromFile(buffer, size);
    if (done < size) {
      SetLastError(failure_);
    }
    return done;
  }

  ZPOS64_T Tell() const {
    if (reading_) {
      return position_;
    }
    LARGE_INTEGER position{};
    return SetFilePointerEx(file_, LARGE_INTEGER{}, &position, FILE_CURRENT) ? static_cast<ZPOS64_T>(position.QuadPart)
                                                                             : kUnknownPosition;
  }

  bool Seek(ZPOS64_T offset, DWORD method) {
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    if (!reading_) {
      return SetFilePointerEx(file_, distance, nullptr, method);
    }
    if (method == FILE_BEGIN) {
      position_ = offset;
      return true;
    }
    if (method == FILE_CURRENT) {
      position_ += offset;
      return true;
    }
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(file_, distance, &end, FILE_END)) {
      return false;
    }
    position_ = static_cast<ZPOS64_T>(end.QuadPart);
    return true;
  }

 private:
  uLong ReadThroughWindow(BYTE* out, uLong size) {
    uLong done = CopyFromWindow(out, size);
    if (done < size && size - done >= kWindowBytes) {
      done += ReadAt(position_, out + done, size - done);
    } else if (done < size && FillWindow()) {
      done += CopyFromWindow(out + done, size - done);
    }
    return done;
  }

  uLong ReadFromFile(void* buffer, uLong size) {
    DWORD read = 0;
    if (const DWORD status = dep_fsReadFile(file_, buffer, static_cast<DWORD>(size), &read); status != ERROR_SUCCESS) {
      failure_ = status;
    }
    return read;
  }

  uLong ReadAt(ZPOS64_T at, void* buffer, uLong size) {
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(at);
    if (!SetFilePointerEx(file_, distance, nullptr, FILE_BEGIN)) {
      failure_ = GetLastError();
      return 0;
    }
    const uLong read = ReadFromFile(buffer, size);
    position_ = at + read;
    return read;
  }

  uLong CopyFromWindow(BYTE* out, uLong size) {
    if (position_ < windowStart_ || position_ >= windowStart_ + window_.size()) {
      return 0;
    }
    const size_t offset = static_cast<size_t>(position_ - windowStart_);
    const uLong copied = static_cast<uLong>(std::min<size_t>(size, window_.size() - offset));
    std::memcpy(out, window_.data() + offset, copied);
    position_ += copied;
    return copied;
  }

  bool FillWindow() {
    window_.resize(kWindowBytes);
    const ZPOS64_T at = position_;
    const uLong read = ReadAt(at, window_.data(), kWindowBytes);
    window_.resize(read);
    windowStart_ = at;
    position_ = at;
    return read > 0;
  }

  HANDLE file_;
  bool reading_;
  ZPOS64_T position_ = 0;
  std::vector<BYTE> window_;
  ZPOS64_T windowStart_ = 0;
  // Why the last read came short.
  DWORD failure_ = ERROR_SUCCESS;
};

ZipStream& StreamOf(voidpf stream) { return *static_cast<ZipStream*>(stream); }

bool IsReadOnly(int mode) { return (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ; }

DWORD OpenModeFor(int mode) {
  if (IsReadOnly(mode)) {
    return DEP_FS_READ | DEP_FS_EXISTING;
  }
  if ((mode & ZLIB_FILEFUNC_MODE_EXISTING) != 0) {
    return DEP_FS_READ | DEP_FS_WRITE | DEP_FS_EXISTING;
  }
  return DEP_FS_READ | DEP_FS_WRITE | DEP_FS_REPLACE;
}

voidpf OpenFile(voidpf, const void* name, int mode) {
  HANDLE file = nullptr;
  const DWORD status = dep_fsOpenFile(static_cast<LPCWSTR>(name), OpenModeFor(mode), &file, 0);
  if (status != ERROR_SUCCESS) {
    SetLastError(status);
    return nullptr;
  }
  return new ZipStream(file, IsReadOnly(mode));
}

uLong ReadFromFile(voidpf, voidpf stream, void* buffer, uLong size) { return StreamOf(stream).Read(buffer, size); }

uLong WriteToFile(voidpf, voidpf stream, const void* data, uLong size) {
  DWORD written = 0;
  if (const DWORD status = dep_fsWriteFile(StreamOf(stream).File(), data, static_cast<DWORD>(size), &written);
      status != ERROR_SUCCESS) {
    SetLastError(status);
  }
  return written;
}

ZPOS64_T TellFile(voidpf, voidpf stream) { return StreamOf(stream).Tell(); }

long SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  DWORD method = FILE_BEGIN;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    method = FILE_CURRENT;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    method = FILE_END;
  }
  return StreamOf(stream).Seek(offset, method) ? 0 : -1;
}

int CloseFile(voidpf, voidpf stream) {
  const std::unique_ptr<ZipStream> closed(&StreamOf(stream));
  const DWORD status = dep_fsCloseFile(closed->File());
  if (status != ERROR_SUCCESS) {
    SetLastError(status);
    return -1;
  }
  return 0;
}

// Failures show in the counts and results above.
int FileError(voidpf, voidpf) { return 0; }

}  // namespace

zlib_filefunc64_def SuiteZipFileFunctions() {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenFile;
  functions.zread_file = ReadFromFile;
  functions.zwrite_file = WriteToFile;
  functions.ztell64_file = TellFile;
  functions.zseek64_file = SeekFile;
  functions.zclose_file = CloseFile;
  functions.zerror_file = FileError;
  functions.opaque = nullptr;
  return functions;
}

}  // namespace htmlui
