#include "SimulatedLog.h"

#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

std::string HandleText(HANDLE find) { return std::to_string(reinterpret_cast<uintptr_t>(find)); }

}  // namespace

DWORD SimulatedLog::FindNext(HANDLE find) {
  return engine_.Call("FindNext", HandleText(find), [] { return ERROR_INVALID_HANDLE; });
}

DWORD SimulatedLog::FindClose(HANDLE find) {
  return engine_.Call("FindClose", HandleText(find), [] { return ERROR_INVALID_HANDLE; });
}

}  // namespace enginesim
