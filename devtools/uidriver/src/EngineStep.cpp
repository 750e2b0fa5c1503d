/*
 * Parses the step that assigns a number or a quoted text to a property URL. The form of the value
 * decides where the URL ends, so the line is split before the value is checked.
 */
#include "EngineStep.h"

#include <charconv>

#include "crt/Utf.h"

namespace uidriver {
namespace {

constexpr std::u16string_view kEngineStep = u"driver:engine:";
constexpr std::u16string_view kPropertyScheme = u"zemrocfg://";

}  // namespace

bool IsEngineStep(std::u16string_view line) { return line.starts_with(kEngineStep); }

std::optional<EngineStep> ParseEngineStep(std::u16string_view line, std::string& error) {
  if (!IsEngineStep(line)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  const std::u16string_view assignment = line.substr(kEngineStep.size());
  const size_t quoted = assignment.find(u"=\"");
  const size_t equals = quoted != std::u16string_view::npos ? quoted : assignment.rfind(u'=');
  if (equals == std::u16string_view::npos || !assignment.starts_with(kPropertyScheme)) {
    error =
        "the engine step sets a property URL (zemrocfg://...) to a number or a quoted text: <url>=<number> or "
        "<url>=\"<text>\"";
    return std::nullopt;
  }
  if (quoted != std::u16string_view::npos) {
    const std::u16string_view text = assignment.substr(quoted + 2);
    // `text` still has its closing quote here. A value of "" is valid and gives a set but empty
    // text; quotes further inside are kept as they are, with no escapes.
    if (text.empty() || text.back() != u'"') {
      error = "the engine step's text ends with a double quote";
      return std::nullopt;
    }
    return EngineStep{std::u16string(assignment.substr(0, quoted)), 0, std::u16string(text.substr(0, text.size() - 1))};
  }
  const std::string digits = crt::Utf16ToUtf8(assignment.substr(equals + 1));
  EngineStep step{std::u16string(assignment.substr(0, equals)), 0, std::nullopt};
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), step.value);
  // Refuses trailing characters, a leading "+" and values outside 32 bits; a leading "-" is fine.
  if (digits.empty() || failure != std::errc() || end != digits.data() + digits.size()) {
    error = "the engine step's value is no 32-bit decimal number";
    return std::nullopt;
  }
  return step;
}

}  // namespace uidriver
