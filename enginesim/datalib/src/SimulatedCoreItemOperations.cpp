// The simulated core's actions on the items a scan found: each call is journaled with what it was given, and its
// answer and the item's new status come from the store, so a test scripts each item's outcome.

#include <string>
#include <vector>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "StoreText.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// Carries out four item actions through one shared path. The public methods differ just in the
// call name and action code they hand to ActOnItem, which joins the arguments, enters the engine
// through Call and asks ScriptedResult for the outcome. That helper looks up the object's text in
// kItemResultsSection and falls back to success with the action code as the new status. The
// session, detection name, values, old status and batch are recorded but do not influence the
// answer.
constexpr DWORD kDeleted = 0x02000000;
constexpr DWORD kRepaired = 0x03000000;
constexpr DWORD kMovedToChest = 0x06000000;
constexpr DWORD kFixed = 0x09000000;

// Without a scripted entry the status is the action's own code, so a plain DeleteItem reports
// 0x02000000.
struct ItemResult {
  DWORD answer = ERROR_SUCCESS;
  DWORD status = 0;
};

// A scripted entry that does not read as two numbers counts as none.
ItemResult ScriptedResult(SimulatedEngine& engine, LPCWSTR object, DWORD actionCode) {
  std::string text;
  // The null test comes first, so no store lookup is made without an object to serve as the key.
  if (object == nullptr || ReadEntry(engine, kItemResultsSection, CallText(object), text) != ERROR_SUCCESS) {
    return {ERROR_SUCCESS, actionCode};
  }
  const std::vector<std::string> parts = SplitStoreText(text, ';');
  // The entry has to be "<answer>;<status>" in decimal. "0;50331648" answers success with status
  // 0x03000000, whichever action was called.
  if (parts.size() != 2) {
    return {ERROR_SUCCESS, actionCode};
  }
  const std::optional<int64_t> answer = ParseWideDecimal(parts[0]);
  const std::optional<int64_t> status = ParseWideDecimal(parts[1]);
  if (!answer || !status) {
    return {ERROR_SUCCESS, actionCode};
  }
  // The numbers are parsed as 64-bit because a DWORD can exceed the int32_t range; the casts keep
  // the low 32 bits.
  return {static_cast<DWORD>(*answer), static_cast<DWORD>(*status)};
}

}  // namespace

DWORD SimulatedCore::ActOnItem(const char* call, DWORD actionCode, int32_t sessionId, LPCWSTR object,
                               LPCWSTR detectionName, DWORD value1, DWORD value2, DWORD status, DWORD* resultStatus,
                               DWORD batch) {
  const std::string arguments = std::to_string(sessionId) + ", " + CallText(object) + ", " + CallText(detectionName) +
                                ", " + std::to_string(value1) + ", " + std::to_string(value2) + ", " +
                                std::to_string(status) + ", " + std::to_string(batch);
  return engine_.Call(call, arguments, [&]() -> DWORD {
    if (object == nullptr || resultStatus == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    const ItemResult result = ScriptedResult(engine_, object, actionCode);
    // A scripted failure leaves the caller's status as it was: with "5;0" the call returns 5 and
    // writes nothing.
    if (result.answer == ERROR_SUCCESS) {
      *resultStatus = result.status;
    }
    return result.answer;
  });
}

DWORD SimulatedCore::DeleteItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2,
                                DWORD status, DWORD* resultStatus, DWORD batch) {
  return ActOnItem("DeleteItem", kDeleted, sessionId, object, detectionName, value1, value2, status, resultStatus,
                   batch);
}

DWORD SimulatedCore::RepairItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2,
                                DWORD status, DWORD* resultStatus, DWORD batch) {
  return ActOnItem("RepairItem", kRepaired, sessionId, object, detectionName, value1, value2, status, resultStatus,
                   batch);
}

DWORD SimulatedCore::FixItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2,
                             DWORD status, DWORD* resultStatus, DWORD batch) {
  return ActOnItem("FixItem", kFixed, sessionId, object, detectionName, value1, value2, status, resultStatus, batch);
}

DWORD SimulatedCore::MoveItemToChest(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1,
                                     DWORD value2, DWORD status, DWORD* resultStatus, DWORD batch) {
  return ActOnItem("MoveItemToChest", kMovedToChest, sessionId, object, detectionName, value1, value2, status,
                   resultStatus, batch);
}

}  // namespace enginesim
