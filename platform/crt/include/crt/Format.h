#pragma once

// printf-style formatting with the home platform's rules, so formats can be used verbatim:
// in a wide format "%s" and "%c" take wide text and "%S"/"%C" narrow text, the reverse in a narrow
// format; "h", "l" and "w" force a width; "%I64d", "%I32u", "%Iu", "%lld", "%ld" (32 bits) and friends.
//
// Each argument keeps the kind of value it was, so a mismatch between argument and conversion never
// reads memory it should not: text prints as text whatever its width (narrow text is UTF-8), an
// integer prints its low bits as the conversion reads them ("%d" of a 64-bit count prints the low
// 32 bits as signed), a null or zero text argument prints "(null)", a missing argument counts as 0.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace crt {

class FormatArg {
 public:
  enum class Kind { kSigned, kUnsigned, kFloating, kNarrowText, kWideText, kPointer };

  template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
  FormatArg(T value) {
    if constexpr (std::is_enum_v<T>) {
      *this = FormatArg(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
      kind_ = Kind::kFloating;
      floating_ = static_cast<double>(value);
    } else if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::kSigned;
      integer_ = static_cast<uint64_t>(static_cast<int64_t>(value));
    } else {
      kind_ = Kind::kUnsigned;
      integer_ = static_cast<uint64_t>(value);
    }
  }

  // Text given as a bare pointer is measured only as far as a precision lets the format read it.
  FormatArg(const char* text) : kind_(Kind::kNarrowText), narrow_(text), length_(kUnmeasured) {}
  FormatArg(const char16_t* text) : kind_(Kind::kWideText), wide_(text), length_(kUnmeasured) {}
  FormatArg(std::string_view text) : kind_(Kind::kNarrowText), narrow_(text.data()), length_(text.size()) {}
  FormatArg(std::u16string_view text) : kind_(Kind::kWideText), wide_(text.data()), length_(text.size()) {}
  FormatArg(const void* pointer) : kind_(Kind::kPointer), integer_(reinterpret_cast<uintptr_t>(pointer)) {}
  FormatArg(std::nullptr_t) : kind_(Kind::kPointer) {}

  // A FormatArg only views its text: refuse temporaries it would outlive, and wchar_t text,
  // which is not the wide text of this system.
  FormatArg(std::string&&) = delete;
  FormatArg(std::u16string&&) = delete;
  FormatArg(const wchar_t*) = delete;

  Kind kind() const { return kind_; }
  uint64_t integer() const { return integer_; }
  double floating() const { return floating_; }
  const char* narrow() const { return narrow_; }
  const char16_t* wide() const { return wide_; }
  // The text's length, or kUnmeasured for a zero-terminated pointer.
  size_t length() const { return length_; }

  static constexpr size_t kUnmeasured = static_cast<size_t>(-1);

 private:
  Kind kind_ = Kind::kSigned;
  uint64_t integer_ = 0;
  double floating_ = 0;
  const char* narrow_ = nullptr;
  const char16_t* wide_ = nullptr;
  size_t length_ = 0;
};

std::u16string FormatV(const char16_t* format, std::span<const FormatArg> args);
std::string FormatV(const char* format, std::span<const FormatArg> args);

template <typename... Args>
std::u16string FormatW(const char16_t* format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return FormatV(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

template <typename... Args>
std::string FormatA(const char* format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return FormatV(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

}  // namespace crt
