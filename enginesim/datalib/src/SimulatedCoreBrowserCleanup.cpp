// The simulated core's browser clean-up service: each request is answered by the service over the profiles in the
// prefix; the journal names the command and the client mode, and the request is kept for tests.

#include <mutex>
#include <string>

#include "BrowserCleanupService.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/Utf.h"
#include "suite/common/SuiteFolders.h"

namespace enginesim {

DWORD SimulatedCore::SendJsonRequest(const std::u16string& request, std::u16string& reply) {
  const std::string text = crt::Utf16ToUtf8(request);
  {
    std::lock_guard lock(jsonRequestMutex_);
    lastJsonRequest_ = text;
  }
  return engine_.Call("SendJsonRequest", browsercleanup::DescribeRequest(text), [&]() -> DWORD {
    std::lock_guard serviceLock(browserCleanupMutex_);
    browsercleanup::BrowserCleanupService service({fsGetZemroDataPath(), fsGetZemroLogPath()},
                                                  [this](const std::string& line) { engine_.journal().Record(line); });
    std::string answer;
    const DWORD status = service.Handle(text, answer);
    reply = crt::Utf8ToUtf16(answer);
    return status;
  });
}

std::string SimulatedCore::LastJsonRequest() {
  std::lock_guard lock(jsonRequestMutex_);
  return lastJsonRequest_;
}

}  // namespace enginesim
