// The simulated core's safe-browsing desktop settings and its languages.

#include <string>

#include "EngineState.h"
#include "EngineStore.h"
#include "LanguageRecords.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

std::string HandleText(HANDLE handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

}  // namespace

// A null configuration and a null output share one error code here, ERROR_INVALID_PARAMETER.
DWORD SimulatedCore::GetSandmoorDesktopIcon(HANDLE config, int32_t* icon) {
  return engine_.Call("GetSandmoorDesktopIcon", HandleText(config), [&]() -> DWORD {
    if (config == nullptr || icon == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *icon = StateValue(engine_, kStateSandmoorDesktopIcon, 0);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::GetSandmoorHotkey(HANDLE config, int32_t* enabled, int32_t* ctrl, int32_t* alt, int32_t* shift,
                                       int32_t* win, BYTE* key) {
  return engine_.Call("GetSandmoorHotkey", HandleText(config), [&]() -> DWORD {
    // All pointers are checked before the first write, so a refused call leaves every output as it
    // was. The key is narrowed to a byte at the end: a stored 321 would come back as 65.
    if (config == nullptr || enabled == nullptr || ctrl == nullptr || alt == nullptr || shift == nullptr ||
        win == nullptr || key == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *enabled = StateValue(engine_, kStateSandmoorHotkeyEnabled, 0);
    *ctrl = StateValue(engine_, kStateSandmoorHotkeyCtrl, 0);
    *alt = StateValue(engine_, kStateSandmoorHotkeyAlt, 0);
    *shift = StateValue(engine_, kStateSandmoorHotkeyShift, 0);
    *win = StateValue(engine_, kStateSandmoorHotkeyWin, 0);
    *key = static_cast<BYTE>(StateValue(engine_, kStateSandmoorHotkeyKey, 0));
    return ERROR_SUCCESS;
  });
}

BOOL SimulatedCore::GetLanguageList(BYTE** records, DWORD* count, DWORD* size, DWORD flags) {
  // The caller gets a BOOL while the engine call works with an error code, so the lambda reports
  // success through this flag. It stays FALSE when an output pointer is null.
  BOOL listed = FALSE;
  engine_.Call("GetLanguageList", std::to_string(flags), [&]() -> DWORD {
    if (records == nullptr || count == nullptr || size == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::string list;
    ReadEntry(engine_, kStateSection, kStateLanguages, list);
    // Load has to come first, because the three outputs are taken from the list just loaded. The
    // records live in languages_ rather than in a local, so they outlast this call; the next call
    // loads the same object again.
    languages_.Load(list);
    *records = languages_.Data();
    *count = languages_.Count();
    *size = languages_.Size();
    listed = TRUE;
    return ERROR_SUCCESS;
  });
  return listed;
}

DWORD SimulatedCore::InstallLanguages(const BYTE* records, DWORD count, DWORD* result, DWORD flags) {
  return engine_.Call("InstallLanguages", std::to_string(count) + ", " + std::to_string(flags), [&]() -> DWORD {
    // Null records are accepted together with a count of zero, which stands for an empty list.
    if ((records == nullptr && count != 0) || result == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *result = static_cast<DWORD>(StateValue(engine_, kStateInstallLanguagesResult, 0));
    // The return value and *result are separate answers. A non-zero result from the state leaves
    // the stored languages alone, yet the call itself still returns success. With a zero result
    // the list goes into the entry GetLanguageList reads, and a failed write shows up only in the
    // return value.
    if (*result == ERROR_SUCCESS) {
      return WriteEntry(engine_, kStateSection, kStateLanguages, LanguageRecords::ListText(records, count));
    }
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
