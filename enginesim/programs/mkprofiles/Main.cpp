// zm-mkprofiles: Chrome's and Firefox's profiles of the fixture, the protector the seeded backend table knows and
// Chrome as the user's browser, in the machine prefix of ZM_PREFIX; a run's browser clean-up finds them there.

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "enginesim/testing/BrowserProfiles.h"
#include "machine/Prefix.h"

int main() {
  if (std::getenv("ZM_PREFIX") == nullptr) {
    std::fputs("zm-mkprofiles: ZM_PREFIX names no machine prefix\n", stderr);
    return 2;
  }
  try {
    enginesim::testing::BrowserProfiles::Build();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zm-mkprofiles: %s\n", error.what());
    return 1;
  }
  std::printf("zm-mkprofiles: browser profiles in %s\n", machine::PrefixRoot().c_str());
  return 0;
}
