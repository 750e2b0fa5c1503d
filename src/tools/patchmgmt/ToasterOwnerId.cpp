/*
 * Folds a name into a 32-bit id: empty gives 0, u"a" gives 0x9E377A1A, returned as signed.
 */
#include "tools/patchmgmt/ToasterOwnerId.h"

namespace patchmgmt {

int32_t ToasterOwnerId(std::u16string_view name) {
  uint32_t hash = 0;
  for (const char16_t unit : name) {
    hash ^= static_cast<uint32_t>(unit) + 0x9E3779B9U + (hash << 6) + (hash >> 2);
  }
  return static_cast<int32_t>(hash);
}

}  // namespace patchmgmt
