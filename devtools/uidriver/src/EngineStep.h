#pragma once

// "driver:engine:<property URL>=<number>" writes a number into the engine's settings through the program's own
// engine connection, as a test seeds the simulated engine's state ("driver:engine:zemrocfg://enginesim/Providers/
// EmailShield=2" pauses the mail shield); "driver:engine:<property URL>="<text>"" writes a text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace uidriver {

struct EngineStep {
  std::u16string url;
  int32_t value = 0;
  // Set for a quoted value: the text between the quotes, written instead of the number.
  std::optional<std::u16string> text;
};

bool IsEngineStep(std::u16string_view line);
// Nothing, with `error` saying why, for any other step, a URL that is not a property URL or a value that is neither
// a 32-bit decimal number nor a text in double quotes.
std::optional<EngineStep> ParseEngineStep(std::u16string_view line, std::string& error);

}  // namespace uidriver
