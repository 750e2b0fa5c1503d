/*
 * Asks the process token for its user in two calls, one for the size and one for the data, then
 * has Windows turn the SID into text. The token handle and the converted text each have an owner,
 * so every early return releases what was taken by then.
 */
#include "browsercleanup/UserSid.h"

#include <memory>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/LocalMemory.h"
#include "win32/ProcessToken.h"
#include "win32/Thread.h"
#include "win32/UniqueHandle.h"

namespace browsercleanup {

namespace {

// ConvertSidToStringSidW allocates its text with LocalAlloc, so it must go back through LocalFree
// and not delete.
struct LocalFreer {
  void operator()(LPWSTR text) const { LocalFree(text); }
};
using LocalText = std::unique_ptr<char16_t, LocalFreer>;

}  // namespace

std::u16string GetUserSidString() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) {
    return {};
  }
  const win32::UniqueHandle token(opened);
  DWORD size = 0;
  // Without a buffer this call is expected to fail with ERROR_INSUFFICIENT_BUFFER and set `size`;
  // another error ends the attempt.
  if (!GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return {};
  }
  // Aligned for the record at its start; the SID follows it in the same buffer.
  std::vector<uint64_t> buffer((size + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  if (size < sizeof(TOKEN_USER) || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
    return {};
  }
  // The SID pointer leads into `buffer`, which must stay alive and unchanged until the conversion
  // is done.
  const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
  LPWSTR converted = nullptr;
  if (!IsValidSid(sid) || !ConvertSidToStringSidW(sid, &converted)) {
    return {};
  }
  const LocalText text(converted);
  return text.get();
}

}  // namespace browsercleanup
