/*
 * Expands printf-style formats into UTF-8 or UTF-16 strings from a list of typed arguments instead
 * of C varargs. A Formatter copies literal text up to the next percent sign, parses flags, width,
 * precision and length into a Spec, then renders one argument by it. Numbers are first built as an
 * ASCII prefix and digits by helpers that do not depend on the output character type, and are
 * padded and widened last. The argument index only moves forward, and an asterisk takes its
 * argument before the value it applies to. A conversion that cannot be rendered is copied to the
 * output as written.
 */
#include "crt/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "crt/Utf.h"

namespace crt {
namespace {

// Widths and precisions are cut here so that no argument can make a format ask for gigabytes.
constexpr int kMaxField = 1 << 20;

// Character width asked for by a length prefix; kFormat means none was given. Only Character()
// reads it, since %s goes by the kind of its argument.
enum class CharWidth { kFormat, kNarrow, kWide };

struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  int width = 0;
  // -1 means that no precision was given, which differs from 0: "%.0d" prints nothing for the
  // value 0, while "%d" prints "0".
  int precision = -1;
  int bits = 32;  // how many bits of an integer argument the conversion reads
  CharWidth charWidth = CharWidth::kFormat;
  char conversion = 0;
};

// A formatted number: sign or base prefix, then digits; zero padding goes between the two.
struct Number {
  std::string prefix;
  std::string digits;
  bool zeroPadAllowed = true;
};

// Stands in for each argument the format asks for beyond the end of the list, so NextArg() does
// not read past the span.
const FormatArg kMissingArgument(0);

// Converting a double outside the int64_t range is undefined in C++, so NaN becomes 0 and large
// values stop at the limits. The bounds of 9.2e18 lie just inside 2^63, so values between the two
// also go to the limit. Otherwise the fraction is cut off: 3.9 gives 3.
uint64_t SaturatedInteger(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= 9.2e18) {
    return static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  }
  if (value <= -9.2e18) {
    return static_cast<uint64_t>(std::numeric_limits<int64_t>::min());
  }
  return static_cast<uint64_t>(static_cast<int64_t>(value));
}

// The bits an integer conversion sees: text and pointers give their address, as they would at home.
uint64_t RawBits(const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::kFloating:
      return SaturatedInteger(arg.floating());
    case FormatArg::Kind::kNarrowText:
      return reinterpret_cast<uintptr_t>(arg.narrow());
    case FormatArg::Kind::kWideText:
      return reinterpret_cast<uintptr_t>(arg.wide());
    default:
      return arg.integer();
  }
}

double FloatingValue(const FormatArg& arg) {
  if (arg.kind() == FormatArg::Kind::kFloating) {
    return arg.floating();
  }
  // Signed values pass through int64_t so that -1 becomes -1.0; read as raw unsigned bits it would
  // become about 1.8e19.
  if (arg.kind() == FormatArg::Kind::kSigned) {
    return static_cast<double>(static_cast<int64_t>(arg.integer()));
  }
  return static_cast<double>(RawBits(arg));
}

std::string Digits(uint64_t value, unsigned base, bool upper) {
  const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  // The loop body runs before the test so that 0 gives "0", not an empty string. Digits come out
  // lowest first, hence the reversal.
  do {
    digits += alphabet[value % base];
    value /= base;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string SignPrefix(bool negative, const Spec& spec) {
  if (negative) {
    return "-";
  }
  // A plus flag wins over a space flag when both are given.
  if (spec.plus) {
    return "+";
  }
  if (spec.space) {
    return " ";
  }
  return "";
}

Number IntegerNumber(const FormatArg& arg, const Spec& spec) {
  // 64 bits needs its own case because shifting a 64-bit value by 64 is undefined.
  const uint64_t mask = spec.bits == 64 ? ~uint64_t{0} : (uint64_t{1} << spec.bits) - 1;
  const uint64_t low = RawBits(arg) & mask;
  const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
  // The sign is the top bit of the chosen width, not of the whole argument. "%hhd" with 200 keeps
  // the low 8 bits, finds bit 7 set, negates within the mask to 56 and prints "-56".
  const bool negative = isSigned && (low >> (spec.bits - 1)) != 0;
  const uint64_t magnitude = negative ? (~low + 1) & mask : low;
  const unsigned base = spec.conversion == 'o' ? 8 : (spec.conversion == 'x' || spec.conversion == 'X') ? 16 : 10;

  Number number;
  // An explicit precision turns the zero flag off: "%08.3d" with 5 gives five spaces and "005".
  number.zeroPadAllowed = spec.precision < 0;
  if (spec.precision != 0 || magnitude != 0) {
    number.digits = Digits(magnitude, base, spec.conversion == 'X');
  }
  if (spec.precision > static_cast<int>(number.digits.size())) {
    number.digits.insert(0, static_cast<size_t>(spec.precision) - number.digits.size(), '0');
  }
  if (isSigned) {
    number.prefix = SignPrefix(negative, spec);
  }
  if (spec.alternate && base == 16 && magnitude != 0) {
    number.prefix = spec.conversion == 'X' ? "0X" : "0x";
  }
  // Octal marks itself with a leading zero digit, added only if the digits do not already start
  // with one. It also covers the empty digits of "%#.0o" with 0, which gives "0".
  if (spec.alternate && base == 8 && (number.digits.empty() || number.digits[0] != '0')) {
    number.digits.insert(0, "0");
  }
  return number;
}

Number PointerNumber(const FormatArg& arg) {
  Number number;
  number.digits = Digits(RawBits(arg), 16, true);
  // Pointers are shown as 16 uppercase hex digits. A 64-bit value never has more than 16, so the
  // subtraction cannot wrap.
  number.digits.insert(0, 16 - number.digits.size(), '0');
  return number;
}

std::string ToChars(double value, std::chars_format format, int precision) {
  // The largest double has 309 digits before the point, so 330 plus the precision leaves room for
  // point, fraction and exponent. Callers pass a magnitude without sign and a precision of at
  // least 0.
  std::string text(330 + static_cast<size_t>(precision), '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
  text.resize(static_cast<size_t>(result.ptr - text.data()));
  return text;
}

int DecimalExponent(const std::string& scientific) {
  const size_t e = scientific.find('e');
  int exponent = 0;
  // std::from_chars accepts a minus sign but not a plus sign, so a plus is stepped over: "e+02" is
  // read from "02", and "e-05" from "-05".
  std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                  exponent);
  return exponent;
}

void StripTrailingFractionZeros(std::string& text) {
  const size_t point = text.find('.');
  if (point == std::string::npos) {
    return;
  }
  // The zeros to remove end at the exponent, if there is one, and the exponent itself stays:
  // "1.50000e+06" becomes "1.5e+06".
  const size_t exponent = std::min(text.find('e'), text.size());
  size_t end = exponent;
  while (end > point + 1 && text[end - 1] == '0') {
    --end;
  }
  // With no fraction digit left, the point goes too, so "2.00000" becomes "2".
  if (end == point + 1) {
    --end;
  }
  text.erase(end, exponent - end);
}

void EnsureDecimalPoint(std::string& text) {
  if (text.find('.') != std::string::npos) {
    return;
  }
  text.insert(std::min(text.find('e'), text.size()), ".");
}

// %g: the shorter of fixed and scientific by the exponent rule of C, with the precision counting
// significant digits.
std::string GeneralDigits(double magnitude, const Spec& spec) {
  const int significant = spec.precision < 0 ? 6 : std::max(spec.precision, 1);
  const std::string scientific = ToChars(magnitude, std::chars_format::scientific, significant - 1);
  // The exponent is read from the rounded scientific text, because rounding can raise it. 999999.9
  // at 6 digits rounds to "1.00000e+06", so the exponent is 6, not 5, and the result is "1e+06".
  // For 0.0001 the exponent is -4, so fixed form is used with 6 - 1 + 4 = 9 fraction digits before
  // the zeros are stripped.
  const int exponent = DecimalExponent(scientific);
  std::string text = (exponent >= -4 && exponent < significant)
                         ? ToChars(magnitude, std::chars_format::fixed, significant - 1 - exponent)
                         : scientific;
  if (spec.alternate) {
    EnsureDecimalPoint(text);
  } else {
    StripTrailingFractionZeros(text);
  }
  return text;
}

Number FloatingNumber(const FormatArg& arg, const Spec& spec) {
  const double value = FloatingValue(arg);
  // Setting bit 0x20 lowers an ASCII letter, so the branches below test only 'f' and 'e' and leave
  // 'g' to the last one.
  const char lower = static_cast<char>(spec.conversion | 0x20);
  Number number;
  // std::signbit also sees the sign of negative zero, which a comparison with 0 would miss, so
  // -0.0 prints as "-0.000000" with %f.
  number.prefix = SignPrefix(std::signbit(value), spec);
  const double magnitude = std::fabs(value);
  const int precision = spec.precision < 0 ? 6 : spec.precision;
  if (std::isnan(value) || std::isinf(value)) {
    number.digits = std::isnan(value) ? "nan" : "inf";
    // Zero padding would produce text such as "00inf", so these are padded with spaces.
    number.zeroPadAllowed = false;
  } else if (lower == 'f') {
    number.digits = ToChars(magnitude, std::chars_format::fixed, precision);
  } else if (lower == 'e') {
    number.digits = ToChars(magnitude, std::chars_format::scientific, precision);
  } else {
    number.digits = GeneralDigits(magnitude, spec);
  }
  if (spec.alternate) {
    EnsureDecimalPoint(number.digits);
  }
  // An uppercase conversion raises every letter of the result, both the exponent mark and "nan" or
  // "inf".
  if (spec.conversion != lower) {
    std::transform(number.digits.begin(), number.digits.end(), number.digits.begin(),
                   [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c); });
  }
  return number;
}

template <typename CharT>
size_t BoundedLength(const CharT* text, size_t limit) {
  size_t length = 0;
  // The limit is tested before the character is read, so text with a precision needs no terminator
  // within that many units.
  while (length < limit && text[length] != 0) {
    ++length;
  }
  return length;
}

template <typename SourceT>
std::basic_string_view<SourceT> TextView(const SourceT* data, size_t length, int precision) {
  // Precision counts units of the source text before conversion, not units of the output.
  const size_t limit = precision < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(precision);
  // Only unmeasured text is scanned for a terminator; text with a known length keeps embedded zero
  // characters.
  if (length == FormatArg::kUnmeasured) {
    return {data, BoundedLength(data, limit)};
  }
  return {data, std::min(length, limit)};
}

// The unnamed pointer parameter only selects the overload for the output type. It is not read, so
// Tag() can pass null.
std::u16string Convert(std::u16string_view text, const char16_t*) { return std::u16string(text); }
std::u16string Convert(std::string_view text, const char16_t*) { return Utf8ToUtf16(text); }
std::string Convert(std::u16string_view text, const char*) { return Utf16ToUtf8(text); }
std::string Convert(std::string_view text, const char*) { return std::string(text); }

template <typename CharT>
std::basic_string<CharT> Widened(std::string_view ascii) {
  return std::basic_string<CharT>(ascii.begin(), ascii.end());
}

template <typename CharT>
class Formatter {
 public:
  using String = std::basic_string<CharT>;
  using View = std::basic_string_view<CharT>;

  Formatter(View format, std::span<const FormatArg> args) : format_(format), args_(args) {}

  String Run() {
    while (position_ < format_.size()) {
      const size_t percent = format_.find(CharT('%'), position_);
      // When no percent sign is left, the count is huge and substr cuts it to the rest of the
      // format.
      out_.append(format_.substr(position_, percent - position_));
      if (percent == View::npos) {
        break;
      }
      position_ = percent + 1;
      Conversion(percent);
    }
    // out_ is a member and would be copied without the move. The move leaves the object spent, so
    // each Formatter runs once.
    return std::move(out_);
  }

 private:
  bool AtEnd() const { return position_ >= format_.size(); }
  // Reading past the end yields 0, which matches no flag, digit or length letter, so the parsers
  // need no end checks of their own.
  CharT Peek() const { return AtEnd() ? CharT(0) : format_[position_]; }
  bool Accept(char c) {
    if (Peek() != CharT(c)) {
      return false;
    }
    ++position_;
    return true;
  }

  const FormatArg& NextArg() { return next_ < args_.size() ? args_[next_++] : kMissingArgument; }

  int NextArgAsInt() { return static_cast<int32_t>(static_cast<uint32_t>(RawBits(NextArg()))); }

  // The parse order is the grammar of a conversion and also the order in which asterisks take
  // arguments, so it must not change.
  void Conversion(size_t percent) {
    Spec spec;
    ParseFlags(spec);
    ParseWidth(spec);
    ParsePrecision(spec);
    ParseLength(spec);
    const CharT conversion = Peek();
    // Characters outside ASCII leave the conversion at 0, which Render() rejects, so a cast cannot
    // turn one into a valid letter.
    if (conversion > 0 && conversion < 0x80) {
      spec.conversion = static_cast<char>(conversion);
    }
    // At the end of the format this steps one past it; the minimum below brings the position back.
    // "50%" therefore prints as "50%".
    ++position_;
    // Unknown conversions take no value argument, but arguments already taken by an asterisk stay
    // consumed.
    if (!Render(spec)) {
      position_ = std::min(position_, format_.size());
      out_.append(format_.substr(percent, position_ - percent));
    }
  }

  void ParseFlags(Spec& spec) {
    for (;;) {
      if (Accept('-')) {
        spec.left = true;
      } else if (Accept('+')) {
        spec.plus = true;
      } else if (Accept(' ')) {
        spec.space = true;
      } else if (Accept('#')) {
        spec.alternate = true;
      } else if (Accept('0')) {
        spec.zero = true;
      } else {
        return;
      }
    }
  }

  int ParseNumber() {
    int value = 0;
    while (Peek() >= CharT('0') && Peek() <= CharT('9')) {
      // Limiting the value at each digit keeps it at or below 2^20, so the multiplication by 10
      // cannot overflow however long the number is.
      value = std::min(value * 10 + static_cast<int>(Peek() - CharT('0')), kMaxField);
      ++position_;
    }
    return value;
  }

  void ParseWidth(Spec& spec) {
    if (!Accept('*')) {
      spec.width = ParseNumber();
      return;
    }
    // Held in 64 bits so that negating the smallest 32-bit value does not overflow. A negative
    // width means left alignment with its absolute value.
    const int64_t width = NextArgAsInt();
    if (width < 0) {
      spec.left = true;
    }
    spec.width = static_cast<int>(std::min<int64_t>(width < 0 ? -width : width, kMaxField));
  }

  void ParsePrecision(Spec& spec) {
    if (!Accept('.')) {
      return;
    }
    if (!Accept('*')) {
      // A point without digits gives precision 0. A negative precision from an asterisk counts as
      // not given.
      spec.precision = ParseNumber();
      return;
    }
    const int precision = NextArgAsInt();
    spec.precision = precision < 0 ? -1 : std::min(precision, kMaxField);
  }

  void ParseLength(Spec& spec) {
    if (Accept('h')) {
      spec.bits = Accept('h') ? 8 : 16;
      spec.charWidth = CharWidth::kNarrow;
    } else if (Accept('l')) {
      // A single l reads 32 bits, as long has on Windows, so only ll widens an integer.
      spec.bits = Accept('l') ? 64 : 32;
      spec.charWidth = CharWidth::kWide;
    } else if (Accept('w')) {
      spec.charWidth = CharWidth::kWide;
    } else if (Accept('I')) {
      spec.bits = 64;
      if (Accept('6')) {
        Accept('4');
      } else if (Accept('3')) {
        Accept('2');
        spec.bits = 32;
      }
    } else if (Accept('L') || Accept('j') || Accept('z') || Accept('t')) {
      spec.bits = 64;
    }
  }

  bool Render(const Spec& spec) {
    switch (spec.conversion) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        AppendNumber(IntegerNumber(NextArg(), spec), spec);
        return true;
      case 'p':
        AppendNumber(PointerNumber(NextArg()), spec);
        return true;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        AppendNumber(FloatingNumber(NextArg(), spec), spec);
        return true;
      case 's':
      case 'S':
        AppendPadded(Text(NextArg(), spec), spec);
        return true;
      case 'c':
      case 'C':
        AppendPadded(Character(NextArg(), spec), spec);
        return true;
      case '%':
        out_ += CharT('%');
        return true;
      default:
        return false;
    }
  }

  String Text(const FormatArg& arg, const Spec& spec) {
    switch (arg.kind()) {
      case FormatArg::Kind::kNarrowText:
        if (arg.narrow() != nullptr) {
          return Convert(TextView(arg.narrow(), arg.length(), spec.precision), Tag());
        }
        break;
      case FormatArg::Kind::kWideText:
        if (arg.wide() != nullptr) {
          return Convert(TextView(arg.wide(), arg.length(), spec.precision), Tag());
        }
        break;
      default:
        // An integer or pointer of 0 shows as "(null)", like null text; a floating 0 still prints
        // as a number.
        if (arg.kind() == FormatArg::Kind::kFloating || arg.integer() != 0) {
          return Widened<CharT>(NaturalText(arg));
        }
        break;
    }
    // The default precision of -1 converts to the largest size_t and keeps the whole word, while
    // "%.3s" gives "(nu".
    return Widened<CharT>(std::string_view("(null)").substr(0, static_cast<size_t>(spec.precision)));
  }

  // What a non-text argument given to %s shows: the value as its own kind would print it.
  static std::string NaturalText(const FormatArg& arg) {
    Spec natural;
    // All 64 bits are shown, as no length prefix limits a value given to %s.
    natural.bits = 64;
    if (arg.kind() == FormatArg::Kind::kFloating) {
      natural.conversion = 'g';
      const Number number = FloatingNumber(arg, natural);
      return number.prefix + number.digits;
    }
    if (arg.kind() == FormatArg::Kind::kPointer) {
      return PointerNumber(arg).digits;
    }
    natural.conversion = arg.kind() == FormatArg::Kind::kSigned ? 'd' : 'u';
    const Number number = IntegerNumber(arg, natural);
    return number.prefix + number.digits;
  }

  String Character(const FormatArg& arg, const Spec& spec) {
    const bool wide = spec.charWidth == CharWidth::kWide ||
                      (spec.charWidth == CharWidth::kFormat && (spec.conversion == 'c') == IsWideFormat());
    const uint64_t bits = RawBits(arg);
    if (wide) {
      return Convert(std::u16string(1, static_cast<char16_t>(bits & 0xFFFF)), Tag());
    }
    return Convert(std::string(1, static_cast<char>(bits & 0xFF)), Tag());
  }

  static constexpr bool IsWideFormat() { return std::is_same_v<CharT, char16_t>; }
  static const CharT* Tag() { return nullptr; }

  void AppendPadded(const String& text, const Spec& spec) {
    const size_t padding = static_cast<size_t>(spec.width) > text.size() ? spec.width - text.size() : 0;
    if (spec.left) {
      out_ += text;
      out_.append(padding, CharT(' '));
    } else {
      // The zero flag pads text with zeros too, but left alignment takes precedence over it.
      out_.append(padding, CharT(spec.zero ? '0' : ' '));
      out_ += text;
    }
  }

  void AppendNumber(const Number& number, const Spec& spec) {
    const size_t length = number.prefix.size() + number.digits.size();
    const size_t padding = static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
    if (spec.left) {
      out_ += Widened<CharT>(number.prefix + number.digits);
      out_.append(padding, CharT(' '));
    } else if (spec.zero && number.zeroPadAllowed) {
      out_ += Widened<CharT>(number.prefix);
      out_.append(padding, CharT('0'));
      out_ += Widened<CharT>(number.digits);
    } else {
      out_.append(padding, CharT(' '));
      out_ += Widened<CharT>(number.prefix + number.digits);
    }
  }

  View format_;
  std::span<const FormatArg> args_;
  size_t position_ = 0;
  size_t next_ = 0;
  String out_;
};

}  // namespace

std::u16string FormatV(const char16_t* format, std::span<const FormatArg> args) {
  // A null format gives an empty string, since building a view from null is undefined.
  if (format == nullptr) {
    return {};
  }
  return Formatter<char16_t>(format, args).Run();
}

std::string FormatV(const char* format, std::span<const FormatArg> args) {
  if (format == nullptr) {
    return {};
  }
  return Formatter<char>(format, args).Run();
}

}  // namespace crt
