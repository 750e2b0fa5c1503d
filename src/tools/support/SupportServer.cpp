/*
 * Decides whether a request's server and folder may receive a package. RequestDestination fills in
 * defaults for absent arguments and then puts both values through the same tests: form and domain
 * for the server, permitted characters for the folder. An argument that is present but empty gets
 * no default and is refused.
 */
#include "tools/support/SupportServer.h"

#include <algorithm>

namespace support {
namespace {

constexpr std::u16string_view kDomainSuffix = u".zemro.com";

char16_t AsciiLower(char16_t character) {
  return character >= u'A' && character <= u'Z' ? static_cast<char16_t>(character - u'A' + u'a') : character;
}

bool IsHostCharacter(char16_t character) {
  return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z') ||
         (character >= u'0' && character <= u'9') || character == u'-' || character == u'.';
}

// Letters, digits, "-" and "." with no empty label, so nothing of an address (user, port, path) rides along.
bool IsHostName(std::u16string_view host) {
  // Empty labels show as a dot at either end or as two dots together, which the character test
  // alone would let through, as in "a..zemro.com".
  return !host.empty() && std::all_of(host.begin(), host.end(), IsHostCharacter) && !host.starts_with(u'.') &&
         !host.ends_with(u'.') && host.find(u"..") == std::u16string_view::npos;
}

// Host names compare without regard to ASCII case.
bool EndsWithDomain(std::u16string_view host) {
  // The size must be strictly greater, which refuses a bare ".zemro.com" and keeps the iterator
  // subtraction inside the text.
  return host.size() > kDomainSuffix.size() &&
         std::equal(kDomainSuffix.begin(), kDomainSuffix.end(), host.end() - kDomainSuffix.size(),
                    [](char16_t suffix, char16_t character) { return suffix == AsciiLower(character); });
}

bool IsFolderCharacter(char16_t character) {
  return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z') ||
         (character >= u'0' && character <= u'9') || character == u'_' || character == u'-' || character == u'/';
}

}  // namespace

bool IsSupportServer(std::u16string_view host) { return IsHostName(host) && EndsWithDomain(host); }

bool IsServerFolder(std::u16string_view folder) {
  // The dot is not among the permitted characters, which rules out ".." but also names such as
  // "v1.2".
  return !folder.empty() && std::all_of(folder.begin(), folder.end(), IsFolderCharacter);
}

std::optional<SupportDestination> RequestDestination(const SupportParameters& arguments) {
  SupportDestination destination{ArgumentOr(arguments, u"ftp_url", kDefaultSupportServer),
                                 ArgumentOr(arguments, u"path_on_ftp_server", kDefaultServerFolder)};
  if (!IsSupportServer(destination.server) || !IsServerFolder(destination.folder)) {
    return std::nullopt;
  }
  return destination;
}

}  // namespace support
