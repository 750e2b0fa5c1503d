/*
 * Turns a shell step's single word into a yes or no, matching the word exactly and with its case.
 */
#include "ShellStep.h"

namespace uidriver {
namespace {

constexpr std::u16string_view kShellStep = u"driver:shell:";

}  // namespace

bool IsShellStep(std::u16string_view line) { return line.starts_with(kShellStep); }

std::optional<bool> ParseShellStep(std::u16string_view line, std::string& error) {
  if (!IsShellStep(line)) {
    error = "not a shell step";
    return std::nullopt;
  }
  const std::u16string_view word = line.substr(kShellStep.size());
  if (word == u"launch" || word == u"record") {
    // False is a valid answer, for "record", so callers must test whether the optional is set
    // before they look at its value.
    return word == u"launch";
  }
  error = "the shell step is \"driver:shell:launch\" or \"driver:shell:record\"";
  return std::nullopt;
}

}  // namespace uidriver
