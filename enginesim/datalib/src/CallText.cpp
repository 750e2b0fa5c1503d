/*
 * Formats a call's text argument and its whole line, such as "Open(a, 1) -> 0", for the journal.
 */
#include "CallText.h"

#include "crt/Utf.h"

namespace enginesim {

std::string CallText(LPCWSTR text) {
  if (text == nullptr) {
    return "(null)";
  }
  return crt::Utf16ToUtf8(std::u16string_view(text, crt::WideLength(text)));
}

std::string CallLine(const std::string& name, const std::string& arguments, DWORD status) {
  return name + "(" + arguments + ") -> " + std::to_string(status);
}

}  // namespace enginesim
