#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/IniFile.h"

// Reads any bytes as a document, writes it back and reads that again: the second reading must give the
// same bytes when written, since a written document is in the reader's own layout.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniFile document;
  document.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto written = document.Serialize();
  if (!written) {
    __builtin_trap();
  }
  IniFile reread;
  reread.Parse(*written);
  if (reread.Serialize() != written) {
    __builtin_trap();
  }
  return 0;
}
