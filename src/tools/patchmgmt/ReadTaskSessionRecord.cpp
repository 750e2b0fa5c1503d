/*
 * Searches the log for a task's session and returns its number, filling the reference outputs; 0
 * means that no record was read.
 */
#include "tools/patchmgmt/ReadTaskSessionRecord.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroLog.h"

namespace {

constexpr DWORD kSessionTextSize = 4096;

}  // namespace

int32_t ReadTaskSessionRecord(IZemroLog& log, LPCWSTR task, DWORD guidLength, int32_t& status, int32_t& counter,
                              int64_t& first, int64_t& second) {
  int32_t session = 0;
  status = 0;
  counter = 0;
  first = 0;
  second = 0;
  // At least one element, so that `size() - 1` below cannot wrap around.
  std::vector<char16_t> guid(std::max<DWORD>(guidLength, 1));
  // `task` must not be null, since its length is measured here.
  const std::u16string_view name = task;
  // Copies at most guidLength - 1 characters; the zeroed last element stays as terminator.
  std::copy(name.begin(), name.begin() + std::min(name.size(), guid.size() - 1), guid.begin());
  std::array<char16_t, kSessionTextSize> text{};
  HANDLE find = nullptr;
  if (log.FindFirstTaskSession(&session, nullptr, guid.data(), guidLength, &first, &second, nullptr, nullptr, nullptr,
                               nullptr, &status, nullptr, &counter, text.data(), kSessionTextSize, 0, &find, 0, 0, 0,
                               0) != ERROR_SUCCESS) {
    return 0;
  }
  // Results count only when this call succeeds too; otherwise everything returns to zero.
  if (log.FindNext(find) != ERROR_SUCCESS) {
    session = 0;
    status = 0;
    counter = 0;
    first = 0;
    second = 0;
  }
  // Reached on both outcomes, so an opened search is closed.
  log.FindClose(find);
  return session;
}
