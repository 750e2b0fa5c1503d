#pragma once

// Where a support package may go: only to a file server of the maker's own domain, and only into a folder whose
// name cannot climb out of the server's upload area.

#include <optional>
#include <string>
#include <string_view>

#include "tools/support/SupportContent.h"

namespace support {

inline constexpr const char16_t* kDefaultSupportServer = u"supportftp.zemro.com";
inline constexpr const char16_t* kDefaultServerFolder = u"incoming";

// A host name (ASCII letters, digits, "-" and "." only) ending in ".zemro.com" after a label of its own, so
// "zemro.com" itself, "evilzemro.com" or "evil.example/x.zemro.com" never pass.
bool IsSupportServer(std::u16string_view host);
// Not empty; ASCII letters, digits, "_", "-" and "/" only (so no "..", no drive and no "\").
bool IsServerFolder(std::u16string_view folder);

struct SupportDestination {
  std::u16string server;
  std::u16string folder;
};

// The server ("ftp_url", else the maker's own) and its folder ("path_on_ftp_server", else "incoming") of a
// request; none when either is not allowed.
std::optional<SupportDestination> RequestDestination(const SupportParameters& arguments);

}  // namespace support
