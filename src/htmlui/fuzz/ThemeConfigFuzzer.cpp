// A theme module's configuration is outside input: any bytes are parsed or refused, and what parses
// holds no "\r\n" line end and no key with an equals sign.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "crt/LeadingNumber.h"
#include "htmlui/resources/ThemeConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto config = htmlui::ParseThemeConfig(std::string_view(reinterpret_cast<const char*>(data), size));
  if (config) {
    for (const auto& [key, value] : *config) {
      if (key.find("\r\n") != std::string::npos || value.find("\r\n") != std::string::npos ||
          key.find('=') != std::string::npos) {
        std::abort();
      }
      crt::LeadingInt32(value);
    }
  }
  return 0;
}
