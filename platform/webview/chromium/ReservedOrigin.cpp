/*
 * Moves addresses of four reserved schemes under one https origin and back. ToChromium makes the
 * scheme the first path segment and escapes the rest; FromChromium reverses both steps, and both
 * return other addresses unchanged. Escape and Unescape both rely on NeedsEscape, so a change to
 * its set changes both directions together.
 */
#include "ReservedOrigin.h"

#include <array>
#include <string_view>

#include "crt/CaseFold.h"
#include "crt/HexDigit.h"

namespace webview::chromium {
namespace {

constexpr std::string_view kOrigin = "https://zm-local.invalid/";
constexpr std::array<std::string_view, 4> kReservedSchemes = {"file", "res", "elem", "in-place"};

bool IsReservedScheme(std::string_view scheme) {
  for (std::string_view reserved : kReservedSchemes) {
    if (crt::EqualsIgnoreAsciiCase(scheme, reserved)) {
      return true;
    }
  }
  return false;
}

// The bytes Chromium would escape somewhere in an https address, and the escape character itself: escaping them
// beforehand leaves Chromium nothing to change, so the way back is exact.
bool NeedsEscape(unsigned char byte) {
  if (byte <= 0x20 || byte >= 0x7F) {
    return true;
  }
  return std::string_view(R"(%"<>`{}|^\')").find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (char character : text) {
    // A plain char may be signed, and a negative value would index kHex out of range. As unsigned,
    // 0xE9 splits into 14 and 9 and gives "%E9".
    const auto byte = static_cast<unsigned char>(character);
    if (NeedsEscape(byte)) {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0F];
    } else {
      escaped += character;
    }
  }
  return escaped;
}

// Undoes only escapes of bytes that need one; others ("%2F", "%3F") keep their meaning in the address.
std::string Unescape(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    // Both digits must exist: a "%" with fewer than two characters after it is copied as it
    // stands.
    if (text[at] == '%' && at + 2 < text.size()) {
      const int high = crt::HexDigitValue(text[at + 1]);
      const int low = crt::HexDigitValue(text[at + 2]);
      // "%25" gives 2 * 16 + 5 = 37, the percent sign, which is undone; "%41" gives 65, a letter
      // that Escape leaves alone, so it stays escaped.
      if (high >= 0 && low >= 0 && NeedsEscape(static_cast<unsigned char>(high * 16 + low))) {
        plain += static_cast<char>(high * 16 + low);
        at += 2;
        continue;
      }
    }
    plain += text[at];
  }
  return plain;
}

}  // namespace

bool HasReservedScheme(const std::string& url) {
  const size_t colon = url.find(':');
  // The scheme is what precedes the first colon, compared without regard to case; an address
  // without a colon has none.
  return colon != std::string::npos && IsReservedScheme(std::string_view(url).substr(0, colon));
}

bool IsUnderReservedOrigin(const std::string& url) { return url.compare(0, kOrigin.size(), kOrigin) == 0; }

std::string ToChromium(const std::string& url) {
  if (!HasReservedScheme(url)) {
    return url;
  }
  const size_t colon = url.find(':');
  // For example, "res:a b.htm" becomes the origin followed by "res/a%20b.htm". The scheme keeps
  // its letter case, so it comes back as it was written.
  return std::string(kOrigin) + url.substr(0, colon) + '/' + Escape(std::string_view(url).substr(colon + 1));
}

std::string FromChromium(const std::string& url) {
  if (!IsUnderReservedOrigin(url)) {
    return url;
  }
  const std::string_view path = std::string_view(url).substr(kOrigin.size());
  const size_t slash = path.find('/');
  // An address under the origin whose first segment is no reserved scheme, or has no slash after
  // it, was not made by ToChromium and stays as it is.
  if (slash == std::string_view::npos || !IsReservedScheme(path.substr(0, slash))) {
    return url;
  }
  return std::string(path.substr(0, slash)) + ':' + Unescape(path.substr(slash + 1));
}

}  // namespace webview::chromium
