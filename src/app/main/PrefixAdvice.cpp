/*
 * Composes the lines printed when the HTML engine module cannot be bound: first what is wrong with
 * the prefix, then how to get a working one.
 */
#include "PrefixAdvice.h"

#include <system_error>

namespace {

// The checks go from the whole folder to the one module, and the first that fails names the
// problem. They use the error_code overloads, so an unreadable path does not throw. A module that
// exists is reported as not loadable, because the lines are shown only after binding failed.
std::string WhatThePrefixLacks(const std::filesystem::path& root) {
  const std::string named = "zemroui: the machine prefix \"" + root.string() + "\"";
  std::error_code error;
  if (!std::filesystem::exists(root, error)) {
    return named + " does not exist";
  }
  if (std::filesystem::is_empty(root, error)) {
    return named + " is empty";
  }
  if (!std::filesystem::exists(root / kEngineModuleInPrefix, error)) {
    return named + " has no HTML engine module (" + kEngineModuleInPrefix + ")";
  }
  return named + " has an HTML engine module (" + kEngineModuleInPrefix + ") that cannot be loaded";
}

}  // namespace

std::vector<std::string> PrefixAdvice(const std::filesystem::path& root) {
  return {WhatThePrefixLacks(root),
          "zemroui: ZM_PREFIX names the prefix (build/prefix when it is unset, which holds the build's modules but "
          "cannot start the program); \"make run\" makes one that starts in build/run-prefix, and devtools/mkprefix "
          "makes one of your own (devtools/mkprefix --help says how)"};
}
