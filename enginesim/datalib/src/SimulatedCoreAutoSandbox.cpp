// The simulated core's side of the automatic sandbox's scans: it takes the user's answers and exclusions and
// journals them, so a test sees what the program handed back.

#include <string>

#include "CallText.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedCore::AnswerAutoSandboxScan(DWORD reserved, uint32_t firstAnswerId, uint32_t secondAnswerId,
                                           int32_t answer) {
  return engine_.Call("AnswerAutoSandboxScan",
                      std::to_string(reserved) + ", " + std::to_string(firstAnswerId) + ", " +
                          std::to_string(secondAnswerId) + ", " + std::to_string(answer),
                      [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::AddAutoSandboxExclusion(DWORD reserved, const AutoSandboxScanRecord& record) {
  std::string words;
  for (const uint32_t word : record.identification) {
    words += std::to_string(word) + ", ";
  }
  words += std::to_string(record.ownerId) + ", " + std::to_string(record.firstAnswerId) + ", " +
           std::to_string(record.secondAnswerId) + ", " + std::to_string(record.extraValue);
  return engine_.Call("AddAutoSandboxExclusion",
                      std::to_string(reserved) + ", " + CallText(record.fileName.c_str()) + ", " + words,
                      [] { return DWORD{ERROR_SUCCESS}; });
}

}  // namespace enginesim
