#include "tools/support/SupportServer.h"

#include <algorithm>

namespace support {
namespace {

constexpr std::u16string_view kDomainSuffix = u".zemro.com";

bool IsFolderCharacter(char16_t character) {
  return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z') ||
         (character >= u'0' && character <= u'9') || character == u'_' || character == u'-' || character == u'/';
}

}  // namespace

bool IsSupportServer(std::u16string_view host) {
  return host.size() > kDomainSuffix.size() && host.ends_with(kDomainSuffix);
}

bool IsServerFolder(std::u16string_view folder) {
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
