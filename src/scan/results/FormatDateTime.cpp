#include "scan/results/FormatDateTime.h"

#include <ctime>

#include "crt/TimeZone.h"
#include "crt/Utf.h"

namespace {

constexpr size_t kTextSize = 128;

}  // namespace

void FormatDateTime(int64_t time, std::u16string& text) {
  text.clear();
  const std::tm* local = _localtime64(&time);
  if (local == nullptr) {
    return;
  }
  char buffer[kTextSize] = {};
  // Fixed digits in any locale: only numeric fields, no names of months or days.
  const size_t length = std::strftime(buffer, sizeof(buffer), "%d.%m.%Y %H:%M:%S", local);
  text = crt::Utf8ToUtf16(std::string(buffer, length));
}
