/*
 * Maps a fixed set of system error codes to English message texts, using one table that is built
 * on the first call and shared by later ones.
 */
#include "crt/ErrorTexts.h"

#include <map>

namespace crt {

const char16_t* SystemErrorText(DWORD code) {
  // A function-local static is initialised once even when threads race to the first call, and the
  // map is const afterwards, so lookups need no lock.
  static const std::map<DWORD, const char16_t*> texts = {
      {0, u"The operation completed successfully."},
      {2, u"The system cannot find the file specified."},
      {3, u"The system cannot find the path specified."},
      {5, u"Access is denied."},
      {6, u"The handle is invalid."},
      {8, u"Not enough memory resources are available to process this command."},
      {11, u"An attempt was made to load a program with an incorrect format."},
      {13, u"The data is invalid."},
      {32, u"The process cannot access the file because it is being used by another process."},
      {87, u"The parameter is incorrect."},
      {112, u"There is not enough space on the disk."},
      {122, u"The data area passed to a system call is too small."},
      {126, u"The specified module could not be found."},
      {127, u"The specified procedure could not be found."},
      {183, u"Cannot create a file when that file already exists."},
      {1223, u"The operation was canceled by the user."},
      {1460, u"This operation returned because the timeout period expired."},
      {1722, u"The RPC server is unavailable."},
      {1726, u"The remote procedure call failed."},
      {11010, u"Request timed out."},
      {12002, u"The operation timed out"},
      {12007, u"The server name or address could not be resolved"},
      {12029, u"A connection with the server could not be established"},
  };
  const auto found = texts.find(code);
  // An unlisted code gives null, not a generic text, so callers have to check the result. A found
  // pointer refers to a string literal, which stays valid for the whole run and must not be freed.
  return found == texts.end() ? nullptr : found->second;
}

}  // namespace crt
