/*
 * Reads the variables in turn and answers true at the first that is set and not empty.
 */
#include "ProxyEnvironment.h"

#include <cstdlib>
#include <initializer_list>

namespace suite::http {

bool EnvironmentNamesHttpProxy() {
  for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

}  // namespace suite::http
