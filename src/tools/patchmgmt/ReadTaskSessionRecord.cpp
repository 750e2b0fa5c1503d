#include "tools/patchmgmt/ReadTaskSessionRecord.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroLog.h"

namespace {

constexpr DWORD kTaskGuidSize = 260;

}  // namespace

int32_t ReadTaskSessionRecord(IZemroLog& log, LPCWSTR task, int32_t& status, int32_t& counter, int64_t& first,
                              int64_t& second) {
  int32_t session = 0;
  status = 0;
  counter = 0;
  first = 0;
  second = 0;
  std::array<char16_t, kTaskGuidSize> guid{};
  const std::u16string_view text = task;
  std::copy(text.begin(), text.begin() + std::min(text.size(), guid.size() - 1), guid.begin());
  HANDLE find = nullptr;
  if (log.FindFirstTaskSession(&session, nullptr, guid.data(), kTaskGuidSize, &first, &second, nullptr, nullptr,
                               nullptr, nullptr, &status, nullptr, &counter, nullptr, 0, 0, &find, 0, 0, 0,
                               0) != ERROR_SUCCESS) {
    return 0;
  }
  if (log.FindNext(find) != ERROR_SUCCESS) {
    session = 0;
    status = 0;
    counter = 0;
    first = 0;
    second = 0;
  }
  log.FindClose(find);
  return session;
}
