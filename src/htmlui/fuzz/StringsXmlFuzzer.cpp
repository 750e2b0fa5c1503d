// The language module's "StringsXML" comes from a file on disk: any bytes must parse without harm, and
// every entry kept has a non-zero numeric id and a text that stays on one line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "htmlui/resources/StringsXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  htmlui::StringTable table;
  htmlui::ParseStringsXml(std::string_view(reinterpret_cast<const char*>(data), size), table);
  for (const auto& [id, text] : table) {
    const bool numeric = !id.empty() && id.find_first_not_of(u"0123456789") == std::u16string::npos;
    if (!numeric || id.find_first_not_of(u'0') == std::u16string::npos || text.empty() ||
        text.find_first_of(u"\r\n\u2028\u2029") != std::u16string::npos) {
      std::abort();
    }
  }
  return 0;
}
