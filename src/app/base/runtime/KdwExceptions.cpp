/*
 * Formats the message while the exception is constructed, so what() just returns stored text and
 * cannot fail.
 */
#include "app/base/runtime/KdwExceptions.h"

#include "app/base/texts/TextConversion.h"

namespace kdw::exceptions::detail {

base::base(DWORD code, const char16_t* format, std::span<const crt::FormatArg> args) : code_(code) {
  std::u16string text;
  VFormatWString(text, format, args);
  message_ = ToUtf8(text.c_str());
}

}  // namespace kdw::exceptions::detail
