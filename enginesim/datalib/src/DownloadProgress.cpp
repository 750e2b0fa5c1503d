#include "DownloadProgress.h"

#include <algorithm>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "shell/NamedPipes.h"

namespace enginesim {
namespace {

constexpr int32_t kStopAnswer = -1;
// A dialog that is slow to answer one message must not hold the download up for long.
constexpr DWORD kAnswerWait = 5000;

}  // namespace

bool DownloadProgress::Report(uint32_t type, uint64_t value) {
  if (serverGone_) {
    return true;
  }
  uint32_t request[2] = {type, static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX))};
  int32_t answer = 0;
  DWORD read = 0;
  if (!CallNamedPipeW(kProgressPipeName, request, sizeof request, &answer, sizeof answer, &read, kAnswerWait)) {
    serverGone_ = GetLastError() == ERROR_FILE_NOT_FOUND;
    return true;
  }
  return !(read == sizeof answer && answer == kStopAnswer);
}

}  // namespace enginesim
