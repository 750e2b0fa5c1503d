/*
 * Judges addresses by their text alone, without resolving anything. IsOpenableAddress handles mail
 * addresses itself and passes everything else to IsWebAddress, which checks the characters,
 * matches the scheme, cuts the authority out of the rest and accepts it if HostOf leaves
 * something.
 */
#include "utilities/WebAddress.h"

#include <algorithm>
#include <array>

#include "crt/CaseFold.h"

namespace {

// Refuses the space, the control characters below it and DEL; units beyond ASCII pass.
bool IsPlainCharacter(char16_t c) { return c > u' ' && c != 0x7F; }

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char16_t a, char16_t b) { return crt::AsciiToLower(a) == crt::AsciiToLower(b); });
}

// The host of an authority "user@host:port": what lies between the last "@" and the port.
std::u16string_view HostOf(std::u16string_view authority) {
  const size_t at = authority.rfind(u'@');
  std::u16string_view host = at == std::u16string_view::npos ? authority : authority.substr(at + 1);
  // A bracketed IPv6 host has colons of its own, so with a "]" present nothing is cut:
  // "[::1]:8080" stays whole, which is enough for a test of emptiness.
  if (const size_t colon = host.rfind(u':'); colon != std::u16string_view::npos && host.find(u']') == host.npos) {
    host = host.substr(0, colon);
  }
  return host;
}

}  // namespace

bool IsWebAddress(std::u16string_view address) {
  if (!std::all_of(address.begin(), address.end(), IsPlainCharacter)) {
    return false;
  }
  for (const std::u16string_view scheme : std::array<std::u16string_view, 2>{u"https://", u"http://"}) {
    if (StartsWithIgnoringCase(address, scheme)) {
      const std::u16string_view rest = address.substr(scheme.size());
      return !HostOf(rest.substr(0, rest.find_first_of(u"/?#"))).empty();
    }
  }
  return false;
}

bool IsOpenableAddress(std::u16string_view address) {
  constexpr std::u16string_view kMail = u"mailto:";
  if (!StartsWithIgnoringCase(address, kMail)) {
    return IsWebAddress(address);
  }
  // Without a "?" the count is npos less the prefix length, still far beyond the text's end, so
  // substr takes the rest.
  const std::u16string_view mailbox = address.substr(kMail.size(), address.find(u'?') - kMail.size());
  const size_t at = mailbox.find(u'@');
  // The npos test is needed: for "mailto:info" the other two would pass, since npos is above 0 and
  // npos + 1 wraps to 0.
  return std::all_of(address.begin(), address.end(), IsPlainCharacter) && at != std::u16string_view::npos && at > 0 &&
         at + 1 < mailbox.size();
}
