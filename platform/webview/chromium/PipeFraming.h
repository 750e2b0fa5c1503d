#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace webview::chromium {

// The DevTools pipe carries JSON texts each ended by a NUL, both ways.

// The text as it goes on the pipe.
std::string Framed(std::string_view text);

// The longest text Chromium sends is the picture of a large page, some tens of MiB; a text still without its end
// past this bound is none of Chromium's answers, and reading stops rather than hold it.
inline constexpr size_t kLongestText = size_t{256} << 20;

// How reading a pipe ended.
enum class ReadEnd { kWriterClosed, kWoken, kTooLong };

// Reads `from` until its writer closes it (or reading fails), `woken` becomes readable or a message passes `longest`
// bytes without its end, handing each whole message to `take` in the order it came; what came of a message its
// writer did not finish is left in `unfinished`.
ReadEnd ReadFramed(int from, int woken, size_t longest, const std::function<void(std::string_view)>& take,
                   std::string& unfinished);

}  // namespace webview::chromium
