/*
 * Copies engine data into the parameter map through buffers that start zeroed. A setting that
 * cannot be read or is empty leaves the map alone, while the two status keys are set in either
 * case; both functions replace a value already under the key.
 */
#include "remotecontent/requests/IpmParameters.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "engine/VersionFormat.h"
#include "engine/interfaces/IZemroCore.h"

namespace {

constexpr DWORD kSettingTextLength = 4000;
// Where the status record keeps the definitions version; the program version word has its named offset.
constexpr DWORD kStatusDefinitionsVersionOffset = 80;

// The copy avoids a misaligned read, since the offset need not suit a DWORD. Nothing checks the
// range: offset plus four bytes must lie within the record.
DWORD WordAt(const std::vector<BYTE>& record, DWORD offset) {
  DWORD word = 0;
  std::memcpy(&word, record.data() + offset, sizeof(word));
  return word;
}

}  // namespace

void AddSettingToIpmParams(IZemroCore& core, IpmParameters& parameters, LPCWSTR setting, std::u16string_view key) {
  std::vector<char16_t> text(kSettingTextLength, u'\0');
  if (core.GetPropertyString(setting, text.data(), kSettingTextLength) == ERROR_SUCCESS && text[0] != u'\0') {
    parameters.insert_or_assign(std::u16string(key), std::u16string(text.data()));
  }
}

void AddEngineStatusToIpmParams(IZemroCore& core, IpmParameters& parameters) {
  std::vector<BYTE> record(kStatusRecordSize, 0);
  if (core.GetStatus(record.data(), kStatusRecordSize) != ERROR_SUCCESS) {
    // A failed call may have written part of the record, so it is cleared again before the words
    // are read.
    std::ranges::fill(record, BYTE{0});
  }
  parameters.insert_or_assign(u"p_cpv",
                              crt::FormatW(u"%d", static_cast<int32_t>(WordAt(record, kStatusVersionOffset))));
  parameters.insert_or_assign(u"p_vps", FormatVpsVersion(WordAt(record, kStatusDefinitionsVersionOffset)));
}
