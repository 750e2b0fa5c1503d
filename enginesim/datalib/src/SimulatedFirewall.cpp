#include "SimulatedFirewall.h"

#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedFirewall::RegisterNotification(IZfwNotification* sink) {
  return engine_.Call("Firewall::RegisterNotification", sink == nullptr ? "(null)" : "sink", [&]() -> DWORD {
    if (sink == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    sink_ = sink;
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
