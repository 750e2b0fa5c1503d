/*
 * Converts text between byte code pages and UTF-16 behind the Windows calls, with their argument
 * checks, sizes and error codes. Both directions follow one path: resolve the symbolic code page,
 * check sizes and flags, convert the whole text into a string, then let CopyOut measure or copy
 * it. UTF-8 goes through the crt helpers and the other code pages through iconv. The current ANSI
 * code page is the only shared state, and ScopedAnsiCodePage replaces it for a while.
 */
#include "crt/CodePages.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <iconv.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"

namespace {

constexpr UINT kDefaultAnsiCodePage = 1252;
constexpr UINT kOemCodePage = 437;
constexpr char16_t kReplacement = 0xFFFD;

std::atomic<UINT> g_ansiCodePage{kDefaultAnsiCodePage};

// Turns the symbolic values into real code page numbers, which the later checks and name lookups
// need; other numbers pass through unchecked.
UINT Resolved(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return g_ansiCodePage.load();
    case CP_OEMCP:
      return kOemCodePage;
    default:
      return codePage;
  }
}

bool IsWindowsCodePage(UINT codePage) {
  constexpr UINT kPages[] = {437, 737, 775, 850, 852, 855,  857,  860,  861,  862,  863,  864,  865,  866, 869,
                             874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
  return std::find(std::begin(kPages), std::end(kPages), codePage) != std::end(kPages);
}

// The C library's name for a code page, or empty when it is not one we convert.
std::string IconvName(UINT codePage) {
  if (codePage == CP_UTF7) {
    return "UTF-7";
  }
  if (codePage == CP_UTF8) {
    return "UTF-8";
  }
  if (codePage == 20127) {
    return "ASCII";
  }
  // The last digit is the part number: 28591 gives ISO-8859-1 and 28599 gives ISO-8859-9.
  if (codePage >= 28591 && codePage <= 28599) {
    return "ISO-8859-" + std::to_string(codePage - 28590);
  }
  if (codePage == 28605) {
    return "ISO-8859-15";
  }
  if (IsWindowsCodePage(codePage)) {
    return "CP" + std::to_string(codePage);
  }
  return {};
}

// Owns one iconv descriptor, which is closed once and never copied. The descriptor keeps shift
// state between calls, so one object serves one text at a time.
class Iconv {
 public:
  Iconv(const std::string& to, const std::string& from) : handle_(iconv_open(to.c_str(), from.c_str())) {}
  ~Iconv() {
    if (valid()) {
      iconv_close(handle_);
    }
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // iconv_open reports failure with -1, not null.
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts from `in` until done or a sequence it cannot convert; answers errno of the stop, or 0.
  int Convert(const char*& in, size_t& inLeft, std::string& out) {
    while (inLeft > 0) {
      char buffer[256];
      char* next = buffer;
      size_t room = sizeof buffer;
      const size_t result = iconv(handle_, const_cast<char**>(&in), &inLeft, &next, &room);
      out.append(buffer, static_cast<size_t>(next - buffer));
      // E2BIG only means that the 256-byte buffer is full. iconv has moved `in` and `inLeft` past
      // what it converted, so the loop carries on from there with an empty buffer.
      if (result == static_cast<size_t>(-1) && errno != E2BIG) {
        // Saved first, because the reset call below may change errno. The reset puts the
        // descriptor back in its initial shift state, so that conversion can resume after the bad
        // sequence.
        const int error = errno;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        return error;
      }
    }
    return 0;
  }

  // Writes what a stateful encoding still holds back, such as the end of a UTF-7 run.
  void Flush(std::string& out) {
    char buffer[16];
    char* next = buffer;
    size_t room = sizeof buffer;
    iconv(handle_, nullptr, nullptr, &next, &room);
    out.append(buffer, static_cast<size_t>(next - buffer));
  }

 private:
  iconv_t handle_;
};

// Builds each unit from its two bytes by value, so the result does not depend on the machine's
// byte order: FD FF becomes 0xFFFD.
std::u16string FromLittleEndianBytes(const std::string& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

// Decodes through iconv; false when a sequence is invalid and `strict`.
bool DecodeThroughIconv(const std::string& name, std::string_view bytes, bool strict, std::u16string& text) {
  Iconv converter("UTF-16LE", name);
  const char* in = bytes.data();
  size_t inLeft = bytes.size();
  std::string out;
  // Each stop leaves `in` at the offending sequence. Skipping a single byte and trying again means
  // that a valid character right after a bad byte is still decoded. A sequence cut off at the end
  // stops here too, and is replaced byte by byte.
  while (converter.Convert(in, inLeft, out) != 0) {
    if (strict) {
      return false;
    }
    // U+FFFD as UTF-16LE bytes, since `out` holds bytes until the end.
    out += "\xFD\xFF";
    ++in;
    --inLeft;
  }
  text = FromLittleEndianBytes(out);
  return true;
}

bool Decode(UINT codePage, std::string_view bytes, bool strict, std::u16string& text) {
  if (codePage == CP_UTF8) {
    text = crt::Utf8ToUtf16(bytes);
    // Strictness is checked by a round trip: an invalid byte FF decodes to U+FFFD, which encodes
    // as EF BF BD and so differs from the input. A U+FFFD truly present in the input comes back
    // unchanged and passes.
    return !strict || crt::Utf16ToUtf8(text) == bytes;
  }
  return DecodeThroughIconv(IconvName(codePage), bytes, strict, text);
}

// Carries the caller's choices in and, through usedDefault, brings back whether a character had to
// be replaced.
struct EncodeOptions {
  bool strict = false;
  std::string defaultChar = "?";
  bool usedDefault = false;
};

// Encodes code point by code point, so each one the code page lacks is replaced on its own.
std::string EncodeThroughIconv(const std::string& name, std::u16string_view text, EncodeOptions& options) {
  Iconv converter(name, "UTF-32LE");
  std::string out;
  for (char32_t c : crt::Utf16ToUtf32(text)) {
    char bytes[4];
    std::memcpy(bytes, &c, sizeof bytes);
    const char* in = bytes;
    size_t inLeft = sizeof bytes;
    std::string encoded;
    // U+FFFD is replaced without asking iconv, because Utf16ToUtf32 also yields it for a lone
    // surrogate. A surrogate pair arrives as one code point and so gets one default character, not
    // two.
    if (c == kReplacement || converter.Convert(in, inLeft, encoded) != 0) {
      out += options.defaultChar;
      options.usedDefault = true;
    } else {
      out += encoded;
    }
  }
  return out;
}

// Converts the text in one go, unlike EncodeThroughIconv, because a UTF-7 run spans several
// characters. Without the final Flush the end of an open run would be missing.
std::string EncodeUtf7(std::u16string_view text) {
  std::string littleEndian;
  for (char16_t unit : text) {
    littleEndian += static_cast<char>(unit & 0xFF);
    littleEndian += static_cast<char>(unit >> 8);
  }
  Iconv converter("UTF-7", "UTF-16LE");
  const char* in = littleEndian.data();
  size_t inLeft = littleEndian.size();
  std::string out;
  converter.Convert(in, inLeft, out);
  converter.Flush(out);
  return out;
}

bool Encode(UINT codePage, std::u16string_view text, EncodeOptions& options, std::string& bytes) {
  if (codePage == CP_UTF8 || codePage == CP_UTF7) {
    // The trip through UTF-32 turns lone surrogates into U+FFFD, so any difference from the input
    // shows that it was malformed.
    const std::u16string sane = crt::Utf32ToUtf16(crt::Utf16ToUtf32(text));
    if (options.strict && sane != text) {
      return false;
    }
    if (codePage == CP_UTF8) {
      bytes = crt::Utf16ToUtf8(sane);
    } else {
      bytes = EncodeUtf7(sane);
    }
    return true;
  }
  // No strict case is needed here: CheckWideFlags refuses WC_ERR_INVALID_CHARS for these code
  // pages.
  bytes = EncodeThroughIconv(IconvName(codePage), text, options);
  return true;
}

bool IsUnicodeCodePage(UINT codePage) { return codePage == CP_UTF7 || codePage == CP_UTF8; }

// Answers the error to report, or ERROR_SUCCESS, which is 0 and lets the caller test the result
// directly. Apart from MB_ERR_INVALID_CHARS, the accepted flags do not affect the decoding.
DWORD CheckMultiByteFlags(UINT codePage, DWORD flags) {
  constexpr DWORD kComposite = 0x2;
  constexpr DWORD kGlyphChars = 0x4;
  if (codePage == CP_UTF7 && flags != 0) {
    return ERROR_INVALID_FLAGS;
  }
  if (codePage == CP_UTF8 && (flags & ~MB_ERR_INVALID_CHARS) != 0) {
    return ERROR_INVALID_FLAGS;
  }
  if ((flags & ~(MB_PRECOMPOSED | kComposite | kGlyphChars | MB_ERR_INVALID_CHARS)) != 0) {
    return ERROR_INVALID_FLAGS;
  }
  if ((flags & MB_PRECOMPOSED) && (flags & kComposite)) {
    return ERROR_INVALID_FLAGS;
  }
  return ERROR_SUCCESS;
}

DWORD CheckWideFlags(UINT codePage, DWORD flags, LPCSTR defaultChar, const BOOL* usedDefaultChar) {
  constexpr DWORD kDiscardNonSpacing = 0x10;
  constexpr DWORD kSeparateChars = 0x20;
  constexpr DWORD kDefaultChar = 0x40;
  if (IsUnicodeCodePage(codePage)) {
    // The Unicode encodings can hold every code point, so a default character has no use and even
    // asking about one is an error.
    if (defaultChar || usedDefaultChar) {
      return ERROR_INVALID_PARAMETER;
    }
    const DWORD allowed = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0;
    return (flags & ~allowed) != 0 ? ERROR_INVALID_FLAGS : ERROR_SUCCESS;
  }
  constexpr DWORD kAllowed =
      WC_COMPOSITECHECK | kDiscardNonSpacing | kSeparateChars | kDefaultChar | WC_NO_BEST_FIT_CHARS;
  return (flags & ~kAllowed) != 0 ? ERROR_INVALID_FLAGS : ERROR_SUCCESS;
}

// -1 is the one negative text size allowed. A null output is accepted only with a size of 0, which
// is the size query.
bool BadSizes(const void* text, int textSize, const void* out, int outSize) {
  return !text || textSize == 0 || textSize < -1 || outSize < 0 || (outSize > 0 && !out);
}

// Copies a converted text by the home size rules: 0 asks for the size; a buffer too small fails with 122.
template <typename Unit>
int CopyOut(const std::basic_string<Unit>& converted, Unit* out, int outSize) {
  const int needed = static_cast<int>(converted.size());
  if (outSize == 0) {
    return needed;
  }
  // Nothing is written when the buffer is too small; there is no partial copy.
  if (outSize < needed) {
    return crt::FailWith(ERROR_INSUFFICIENT_BUFFER, 0);
  }
  std::copy(converted.begin(), converted.end(), out);
  return needed;
}

}  // namespace

namespace crt {

// Swaps in one atomic step and remembers what it found, so nested scopes must end in reverse order
// to restore the right page.
ScopedAnsiCodePage::ScopedAnsiCodePage(UINT codePage) : previous_(g_ansiCodePage.exchange(codePage)) {}

ScopedAnsiCodePage::~ScopedAnsiCodePage() { g_ansiCodePage.store(previous_); }

}  // namespace crt

UINT GetACP() { return g_ansiCodePage.load(); }

UINT GetOEMCP() { return kOemCodePage; }

BOOL IsValidCodePage(UINT codePage) {
  const std::string name = IconvName(codePage);
  // Knowing a name is not enough: the installed iconv may lack the converter, so one is opened to
  // find out.
  return !name.empty() && Iconv("UTF-16LE", name).valid() ? TRUE : FALSE;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int textSize, LPWSTR out, int outSize) {
  codePage = Resolved(codePage);
  if (BadSizes(text, textSize, out, outSize) || !IsValidCodePage(codePage)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, 0);
  }
  if (const DWORD error = CheckMultiByteFlags(codePage, flags)) {
    return crt::FailWith(error, 0);
  }
  // With -1 the terminator is converted and counted, so "abc" gives 4; with an explicit size, a
  // terminator appears in the result only if the input range holds one.
  const size_t length = textSize == -1 ? std::strlen(text) + 1 : static_cast<size_t>(textSize);
  std::u16string converted;
  if (!Decode(codePage, std::string_view(text, length), (flags & MB_ERR_INVALID_CHARS) != 0, converted)) {
    return crt::FailWith(ERROR_NO_UNICODE_TRANSLATION, 0);
  }
  return CopyOut(converted, out, outSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int textSize, LPSTR out, int outSize,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
  codePage = Resolved(codePage);
  if (BadSizes(text, textSize, out, outSize) || !IsValidCodePage(codePage)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, 0);
  }
  if (const DWORD error = CheckWideFlags(codePage, flags, defaultChar, usedDefaultChar)) {
    return crt::FailWith(error, 0);
  }
  const size_t length = textSize == -1 ? crt::WideLength(text) + 1 : static_cast<size_t>(textSize);
  EncodeOptions options;
  options.strict = (flags & WC_ERR_INVALID_CHARS) != 0;
  // Only the first byte is used; a null or empty default keeps the question mark.
  if (defaultChar && *defaultChar) {
    options.defaultChar = std::string(1, *defaultChar);
  }
  std::string converted;
  if (!Encode(codePage, std::u16string_view(text, length), options, converted)) {
    return crt::FailWith(ERROR_NO_UNICODE_TRANSLATION, 0);
  }
  // Set before the copy, so the caller learns it from a size query and from a buffer that is too
  // small as well.
  if (usedDefaultChar) {
    *usedDefaultChar = options.usedDefault ? TRUE : FALSE;
  }
  return CopyOut(converted, out, outSize);
}
