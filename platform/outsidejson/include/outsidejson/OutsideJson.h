#pragma once

// JSON written by someone else (the engine's results, files in the machine, a login's cookies, the network)
// is read only here. JsonCpp throws instead of answering for some texts (nesting past its stack limit), and
// an exception escaping a reader on an engine thread ends the program; here every such text is unreadable.

#include <optional>
#include <string>
#include <string_view>

#include <json/json.h>

namespace outsidejson {

// Deeper nesting than any document the suite exchanges, far below what exhausts a thread's stack.
inline constexpr int kMaxOutsideJsonDepth = 64;

// The value the text holds, or nothing when it is unreadable (not JSON, nested deeper than
// kMaxOutsideJsonDepth, or refused by the reader in any other way); `error`, when given, then says why.
std::optional<Json::Value> ParseOutsideJson(std::string_view text, std::string* error = nullptr);

}  // namespace outsidejson
