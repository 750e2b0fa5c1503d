/*
 * Cuts a binding definition at its colons and takes type and path from its first two non-empty
 * fields.
 */
#include "settings/interfaces/BindingDefinition.h"

std::vector<std::u16string> SplitBindingDefinition(const std::u16string& definition) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  // After the last field start becomes size() + 1, which ends the loop.
  while (start <= definition.size()) {
    const size_t colon = definition.find(u':', start);
    const size_t end = colon == std::u16string::npos ? definition.size() : colon;
    if (end > start) {
      fields.push_back(definition.substr(start, end - start));
    }
    start = end + 1;
  }
  return fields;
}

bool ParseBindingDefinition(const std::u16string& definition, BindingDefinition& parsed) {
  const std::vector<std::u16string> fields = SplitBindingDefinition(definition);
  if (fields.empty()) {
    return false;
  }
  parsed.type = fields[0];
  // "::a::b:" gives type "a" and path "b"; "a" alone gives "a" for both.
  parsed.path = fields.size() >= 2 ? fields[1] : fields[0];
  return true;
}
