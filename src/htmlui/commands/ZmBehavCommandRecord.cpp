/*
 * Fills the fixed text fields of a command record, shortening text that would leave no room for
 * its terminator.
 */
#include "htmlui/commands/ZmBehavCommandRecord.h"

#include <algorithm>

namespace htmlui {

void SetRecordText(WCHAR (&field)[kCommandRecordTextUnits], std::u16string_view text) {
  const size_t units = std::min(text.size(), kCommandRecordTextUnits - 1);
  std::copy_n(text.data(), units, field);
  field[units] = u'\0';
}

}  // namespace htmlui
