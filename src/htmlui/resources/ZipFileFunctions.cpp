#include "htmlui/resources/ZipFileFunctions.h"

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/WinTypes.h"
#include "fs/Files.h"
#include "suite/common/DepFiles.h"

namespace htmlui {
namespace {

constexpr ZPOS64_T kUnknownPosition = static_cast<ZPOS64_T>(-1);

HANDLE FileOf(voidpf stream) { return static_cast<HANDLE>(stream); }

DWORD OpenModeFor(int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ) {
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
  return file;
}

uLong ReadFromFile(voidpf, voidpf stream, void* buffer, uLong size) {
  DWORD read = 0;
  const DWORD status = dep_fsReadFile(FileOf(stream), buffer, static_cast<DWORD>(size), &read);
  // minizip only sees a short count; the reason it reports as a system error has to be in the last error.
  if (status != ERROR_SUCCESS || read < size) {
    SetLastError(status != ERROR_SUCCESS ? status : ERROR_HANDLE_EOF);
  }
  return read;
}

uLong WriteToFile(voidpf, voidpf stream, const void* data, uLong size) {
  DWORD written = 0;
  if (const DWORD status = dep_fsWriteFile(FileOf(stream), data, static_cast<DWORD>(size), &written);
      status != ERROR_SUCCESS) {
    SetLastError(status);
  }
  return written;
}

ZPOS64_T TellFile(voidpf, voidpf stream) {
  LARGE_INTEGER position{};
  return SetFilePointerEx(FileOf(stream), LARGE_INTEGER{}, &position, FILE_CURRENT)
             ? static_cast<ZPOS64_T>(position.QuadPart)
             : kUnknownPosition;
}

long SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  DWORD method = FILE_BEGIN;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    method = FILE_CURRENT;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    method = FILE_END;
  }
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(FileOf(stream), distance, nullptr, method) ? 0 : -1;
}

int CloseFile(voidpf, voidpf stream) {
  const DWORD status = dep_fsCloseFile(FileOf(stream));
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
