// Version blocks come from module files on disk: any block whose first word (the length of the whole
// resource) fits the bytes it came with must be queried without reading past them, and a value found lies
// inside the block.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "modules/Version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  std::vector<uint8_t> block(data, data + std::min<size_t>(size, 0xFFFF));
  const auto length = static_cast<uint16_t>(std::min<size_t>(block.size(), 0xFFFF));
  uint16_t declared = 0;
  std::memcpy(&declared, block.data(), sizeof declared);
  declared = std::min(declared, length);
  std::memcpy(block.data(), &declared, sizeof declared);
  for (const char16_t* path : {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904B0\\CompanyName",
                               u"\\StringFileInfo\\040904b0\\FileVersion"}) {
    void* value = nullptr;
    UINT valueLength = 0;
    if (VerQueryValueW(block.data(), path, &value, &valueLength) &&
        (static_cast<uint8_t*>(value) < block.data() || static_cast<uint8_t*>(value) > block.data() + declared)) {
      std::abort();
    }
  }
  return 0;
}
