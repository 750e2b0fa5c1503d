/*
 * XORs each UTF-16 unit with one fixed pattern and writes four hexadecimal digits: "a" (0061)
 * becomes "5A5D".
 */
#include "suite/zra/ZraTransform.h"

#include "crt/Format.h"

namespace zra {
namespace {

constexpr char16_t kPattern = 0x5A3C;

}  // namespace

std::u16string TransformPassword(std::u16string_view text) {
  std::u16string stored;
  for (const char16_t unit : text) {
    stored += crt::FormatW(u"%04X", static_cast<unsigned>(unit ^ kPattern));
  }
  return stored;
}

}  // namespace zra
