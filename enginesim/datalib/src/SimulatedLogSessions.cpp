// Changes to the sessions the log keeps: an item's state after an action, and a finished session forgotten with
// its items. Both work on the store's own text, so every other part of an entry stays as it was written.

#include <string>
#include <vector>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedEngine.h"
#include "SimulatedLog.h"
#include "StoreText.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// The fields of a stored item: "kind;error code;status;value;object;detection".
constexpr size_t kItemFields = 6;
constexpr size_t kItemErrorCode = 1;
constexpr size_t kItemStatus = 2;

bool IsItem(const std::vector<std::string>& fields, const std::string& object, const std::string& detection,
            int32_t kind) {
  return fields.size() == kItemFields && fields[4] == object && fields[5] == detection &&
         ParseDecimal(fields[0]) == kind;
}

// Drops the session of that id from a task's stored sessions; false when the task has none of that id.
bool DropSession(std::string& stored, int32_t sessionId) {
  std::vector<std::string> sessions = SplitStoreText(stored, '|');
  const size_t before = sessions.size();
  std::erase_if(sessions, [sessionId](const std::string& session) {
    const std::vector<std::string> fields = SplitStoreText(session, ';');
    return !fields.empty() && ParseDecimal(fields[0]) == sessionId;
  });
  stored = JoinStoreText(sessions, '|');
  return sessions.size() != before;
}

}  // namespace

DWORD SimulatedLog::UpdateSessionItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, int32_t kind,
                                      DWORD result, DWORD status, DWORD value1, DWORD value2) {
  const std::string arguments = std::to_string(sessionId) + ", " + CallText(object) + ", " + CallText(detectionName) +
                                ", " + std::to_string(kind) + ", " + std::to_string(result) + ", " +
                                std::to_string(status) + ", " + std::to_string(value1) + ", " + std::to_string(value2);
  return engine_.Call("UpdateSessionItem", arguments, [&]() -> DWORD {
    const std::string key = std::to_string(sessionId);
    std::string stored;
    if (object == nullptr || ReadEntry(engine_, kSessionItemsSection, key, stored) != ERROR_SUCCESS) {
      return ERROR_NOT_FOUND;
    }
    const std::string name = CallText(object);
    const std::string detection = detectionName != nullptr ? CallText(detectionName) : std::string();
    std::vector<std::string> items = SplitStoreText(stored, '|');
    for (std::string& item : items) {
      std::vector<std::string> fields = SplitStoreText(item, ';');
      if (IsItem(fields, name, detection, kind)) {
        fields[kItemErrorCode] = std::to_string(static_cast<int32_t>(result));
        fields[kItemStatus] = std::to_string(static_cast<int32_t>(status));
        item = JoinStoreText(fields, ';');
        return WriteEntry(engine_, kSessionItemsSection, key, JoinStoreText(items, '|'));
      }
    }
    return ERROR_NOT_FOUND;
  });
}

DWORD SimulatedLog::DeleteSession(int32_t sessionId) {
  return engine_.Call("DeleteSession", std::to_string(sessionId), [&]() -> DWORD {
    for (const std::string& task : ScanTaskGuids(engine_)) {
      std::string stored;
      if (ReadEntry(engine_, kTaskSessionsSection, task, stored) != ERROR_SUCCESS || !DropSession(stored, sessionId)) {
        continue;
      }
      if (const DWORD status = WriteEntry(engine_, kTaskSessionsSection, task, stored); status != ERROR_SUCCESS) {
        return status;
      }
      return WriteEntry(engine_, kSessionItemsSection, std::to_string(sessionId), "");
    }
    return ERROR_NOT_FOUND;
  });
}

}  // namespace enginesim
