/*
 * Finds the update session worth reporting in the engine's log and copies its counts out. The
 * search is opened once with the addresses of local variables, and each step refills them, so they
 * must outlive the loop. It stops at the first session in state 1, 2 or 3; otherwise the last one
 * read stands.
 */
#include "pages/services/QueryUpdateSession.h"

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"

namespace {

constexpr DWORD kUpdateIdSize = 256;
constexpr int32_t kDefinitions = 1;

bool EndsTheSearch(int32_t state) { return state == 1 || state == 2 || state == 3; }

}  // namespace

int32_t QueryUpdateSession(IZemroCore& core, IZemroLog& log, int32_t kind, UpdateProgress& progress,
                           std::span<char16_t> statusText) {
  WCHAR updateId[kUpdateIdSize] = {};
  DWORD length = kUpdateIdSize;
  // A failed id read leaves the id empty, and an empty task has no sessions.
  if (kind == kDefinitions) {
    core.GetDefinitionsUpdateId(updateId, &length);
  } else {
    core.GetProgramUpdateId(updateId, &length);
  }
  int64_t step = 0;
  int64_t stepCount = 0;
  int64_t finish = 0;
  int32_t state = 0;
  int32_t percent = 0;
  int32_t sessionId = 0;
  HANDLE find = nullptr;
  log.FindFirstTaskSessionEx(&sessionId, nullptr, updateId, length, &step, &stepCount, &finish, nullptr, nullptr,
                             nullptr, &state, nullptr, &percent, statusText.empty() ? nullptr : statusText.data(),
                             static_cast<DWORD>(statusText.size()), 0, &find, 0, 0, 0, 0);
  if (find != nullptr) {
    // The step comes before the test: with states 5, 2, 1 the loop ends at 2 and does not read the
    // 1.
    while (log.FindNext(find) == 0) {
      if (EndsTheSearch(state)) {
        break;
      }
    }
    log.FindClose(find);
  }
  progress.currentStep = static_cast<uint32_t>(step);
  progress.stepCount = static_cast<uint32_t>(stepCount);
  progress.finishMarker = finish;
  progress.stepPercent = static_cast<uint32_t>(percent);
  return state;
}
