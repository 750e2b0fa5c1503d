#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace webview::chromium {

// The DevTools pipe carries JSON texts each ended by a NUL, both ways.

// The text as it goes on the pipe.
std::string Framed(std::string_view text);

// How reading a pipe ended.
enum class ReadEnd { kWriterClosed, kWoken };

// Reads `from` until its writer closes it (or reading fails) or `woken` becomes readable, handing each whole message
// to `take` in the order it came; what came of a message its writer did not finish is left in `unfinished`.
ReadEnd ReadFramed(int from, int woken, const std::function<void(std::string_view)>& take, std::string& unfinished);

}  // namespace webview::chromium
