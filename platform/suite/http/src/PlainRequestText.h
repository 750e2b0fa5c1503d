#pragma once

// The bytes of a plain GET, written the way the download client writes them (request line, Host, User-Agent,
// Accept, then the caller's headers, which replace those of the same name), for the requests that need none
// of its address handling: a host name or IPv4 address, a path it would send unchanged, and headers of the
// plain "Name: value" form. Anything else is left to the download client.

#include <optional>
#include <string>
#include <vector>

namespace suite::http {

struct PlainRequest {
  std::string host;
  unsigned short port = 80;
  std::string path;  // starts with '/'
  std::string userAgent;
  std::vector<std::string> headers;  // "Name: value"
};

// Nothing when the download client would send the request otherwise than as given.
std::optional<std::string> PlainRequestText(const PlainRequest& request);

}  // namespace suite::http
