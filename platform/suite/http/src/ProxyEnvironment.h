#pragma once

namespace suite::http {

// Whether the environment names a proxy the download client would consider for a plain http address
// (http_proxy, all_proxy, ALL_PROXY; the upper-case HTTP_PROXY it ignores for http). Whether no_proxy then
// exempts the host the client decides, so a request is left to it whenever one is named.
bool EnvironmentNamesHttpProxy();

}  // namespace suite::http
