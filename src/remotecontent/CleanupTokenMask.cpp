/*
 * Copies the text in pieces, putting the mask in place of each token value.
 */
#include "remotecontent/CleanupTokenMask.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kTokenKey = u"p_jat=";
constexpr std::u16string_view kValueEnds = u"&# \t\r\n";

}  // namespace

std::u16string MaskCleanupToken(std::u16string_view text) {
  std::u16string masked;
  masked.reserve(text.size());
  size_t from = 0;
  for (size_t key = text.find(kTokenKey); key != std::u16string_view::npos; key = text.find(kTokenKey, from)) {
    const size_t value = key + kTokenKey.size();
    masked.append(text.substr(from, value - from)).append(u"***");
    // Without an end character the value runs to the end; the clamp keeps substr in range:
    // "p_jat=ab" gives "p_jat=***".
    from = std::min(text.find_first_of(kValueEnds, value), text.size());
  }
  masked.append(text.substr(from));
  return masked;
}
