// Hive text from disk is outside input: any bytes must parse or be refused, and what parses must come
// back the same after writing it out again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "HiveText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = registry::ParseHive(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed) {
    auto again = registry::ParseHive(registry::SerializeHive(*parsed));
    if (!again || !(*again == *parsed)) {
      std::abort();
    }
  }
  return 0;
}
