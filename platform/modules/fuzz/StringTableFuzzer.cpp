// String tables come from resource modules on disk: any bytes must parse or be refused, and what parses
// must read back the same once written out again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "modules/ResourceArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = modules::ParseStringTable(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed) {
    auto again = modules::ParseStringTable(modules::SerializeStringTable(*parsed));
    if (!again || *again != *parsed) {
      std::abort();
    }
  }
  return 0;
}
