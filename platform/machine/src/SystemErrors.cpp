/*
 * Translates POSIX errno values and C++ exceptions into Win32 error codes, with system errors from
 * exceptions going through the same errno table.
 */
#include "machine/SystemErrors.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "crt/ErrorCodes.h"

namespace machine {

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EBUSY:
      return ERROR_BUSY;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// Must be called from inside a catch handler: the bare rethrow needs an exception being handled,
// and without one the program terminates.
DWORD ErrorOfCurrentException() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  } catch (const std::system_error& error) {
    // On POSIX the values of these two categories are errno numbers; a value from another category
    // would be misread by the table, so it becomes the general failure.
    return error.code().category() == std::generic_category() || error.code().category() == std::system_category()
               ? ErrorFromErrno(error.code().value())
               : ERROR_GEN_FAILURE;
  } catch (...) {
    return ERROR_GEN_FAILURE;
  }
}

}  // namespace machine
