// What the engine tells of the machine it runs on.

#include <unistd.h>

#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// Answers two text queries, each from the engine's state entry if it can be read and otherwise
// from a fallback: the upper-cased host name or an empty text.
std::string HostName() {
  char name[256] = {};
  // The length passed leaves out the last byte, which stays zero, so even a truncated name is
  // terminated.
  return ::gethostname(name, sizeof name - 1) == 0 ? crt::AsciiToUpper(name) : std::string();
}

DWORD CopyStateText(SimulatedEngine& engine, const char* key, const std::string& fallback, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::string text;
  // A successful read wins over the fallback even when the stored text is empty.
  if (ReadEntry(engine, kStateSection, key, text) != ERROR_SUCCESS) {
    text = fallback;
  }
  return CopyText(text, buffer, size);
}

}  // namespace

DWORD SimulatedCore::GetComputerName(LPWSTR buffer, DWORD size) {
  return engine_.Call("GetComputerName", std::to_string(size),
                      [&] { return CopyStateText(engine_, kStateComputerName, HostName(), buffer, size); });
}

DWORD SimulatedCore::GetOtherProducts(LPWSTR buffer, DWORD size) {
  return engine_.Call("GetOtherProducts", std::to_string(size),
                      [&] { return CopyStateText(engine_, kStateOtherProducts, std::string(), buffer, size); });
}

}  // namespace enginesim
