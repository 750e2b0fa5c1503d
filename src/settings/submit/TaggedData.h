#pragma once

// The tagged records a caller may hand the resource submit dialog: each a four-character tag, four
// hexadecimal digits giving the value's length in characters, then the value. "FILE" names the file to send,
// "DISP" the name it is shown under; every other record becomes a report field.

#include <optional>
#include <string>

#include "settings/submit/SubmitReport.h"

namespace settings {

struct TaggedFileAndName {
  std::optional<std::u16string> file;
  std::optional<std::u16string> displayName;
};

// Adds the other records to `report`; stops once the report's fields and the FILE and DISP records found
// reach the engine's limit, or at a record whose length runs past the text.
TaggedFileAndName ParseTaggedData(std::u16string_view text, SubmitReport& report);

}  // namespace settings
