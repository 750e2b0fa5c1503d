#include "notify/core/CopyDataText.h"

#include <cstring>
#include <vector>

namespace notify {
namespace {

// One character and its zero unit, the last byte of an odd count not counted.
constexpr DWORD kShortestText = 3;

}  // namespace

std::optional<std::u16string> CopyDataText(const COPYDATASTRUCT& data) {
  if (data.cbData < kShortestText || data.lpData == nullptr) {
    return std::nullopt;
  }
  // The data need not be aligned for 16-bit units: it is copied out before it is read as text.
  std::vector<char16_t> units(data.cbData / sizeof(char16_t));
  std::memcpy(units.data(), data.lpData, units.size() * sizeof(char16_t));
  if (units.back() != u'\0') {
    return std::nullopt;
  }
  return std::u16string(units.data());
}

}  // namespace notify
