// Style sheets are mirrored byte by byte: mirroring twice gives the sheet back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "htmlui/resources/StyleMirror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view sheet(reinterpret_cast<const char*>(data), size);
  if (htmlui::MirrorStyleText(htmlui::MirrorStyleText(sheet)) != sheet) {
    std::abort();
  }
  return 0;
}
