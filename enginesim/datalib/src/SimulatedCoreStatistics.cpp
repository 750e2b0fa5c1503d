// The shields' history of scanned objects, kept in the store's section "enginesim/ShieldHistory": entries "0"
// (oldest) to "7", each "Provider|path".

#include <algorithm>

#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

// Fills the caller's array of kShieldHistoryEntries records from the store, splitting each stored
// text at its first bar into provider and path.
constexpr const char* kShieldHistorySection = "enginesim/ShieldHistory";

// Size is deduced from the target array, and one place is kept for the terminator: "abcdef" in an
// array of 4 becomes "abc".
template <size_t Size>
void CopyCut(const std::u16string& text, WCHAR (&target)[Size]) {
  const size_t length = std::min(text.size(), Size - 1);
  std::copy_n(text.begin(), length, target);
  target[length] = u'\0';
}

}  // namespace

DWORD SimulatedCore::GetShieldStatisticsHistory(ShieldScanHistoryEntry* entries) {
  return engine_.Call("GetShieldStatisticsHistory", "", [&]() -> DWORD {
    if (entries == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    for (size_t index = 0; index < kShieldHistoryEntries; ++index) {
      std::string stored;
      // Cleared before the read, so a missing entry leaves an empty record and the later ones keep
      // their index.
      entries[index] = {};
      if (ReadEntry(engine_, kShieldHistorySection, std::to_string(index), stored) != ERROR_SUCCESS) {
        continue;
      }
      const size_t bar = stored.find('|');
      CopyCut(crt::Utf8ToUtf16(stored.substr(0, bar)), entries[index].provider);
      // Without a bar the whole text is the provider and the path stays empty.
      CopyCut(bar == std::string::npos ? std::u16string() : crt::Utf8ToUtf16(stored.substr(bar + 1)),
              entries[index].path);
    }
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
