/*
 * Chooses the window backend from ZM_BACKEND: unset, empty or "headless" gives null, "x11" gives a
 * started backend, and any other name or a failed start ends the process.
 */
#include "x11/DisplayBackend.h"

#include <cstdio>
#include <cstdlib>

#include "Backend.h"

namespace x11 {

std::shared_ptr<Backend> StartBackend(const char* display, std::string& error) {
  return Backend::Start(display, error);
}

std::shared_ptr<Backend> StartBackendFromEnvironment() {
  const char* chosen = std::getenv("ZM_BACKEND");
  const std::string name = chosen ? chosen : "";
  if (name.empty() || name == "headless") {
    return nullptr;
  }
  // A misspelt name stops here with a message, so it does not pass unnoticed as headless.
  if (name != "x11") {
    std::fprintf(stderr, "ZM_BACKEND=%s is not a window backend: use x11 or headless\n", name.c_str());
    std::exit(EXIT_FAILURE);
  }
  std::string error;
  std::shared_ptr<Backend> backend = StartBackend(nullptr, error);
  if (!backend) {
    std::fprintf(stderr, "x11: %s; without ZM_BACKEND=x11 the program runs headless\n", error.c_str());
    std::exit(EXIT_FAILURE);
  }
  return backend;
}

}  // namespace x11
