#pragma once

// How often each piece of remote content was shown, kept by the engine as one integer per content name under
// "Onlines" of the user-interface settings. The names come from the content itself, so a name that could
// address anything but its own counter (a separator, a blank, a dot run) names no counter.

#include <cstdint>
#include <string_view>

class IZemroCore;

// True when the name can name a counter: 1 to 64 letters, digits, "_", "-" or single dots.
bool IsOnlineCounterName(std::u16string_view name);
// True when the counter cannot be read (no engine, no such counter, a name that names none) or is below `limit`.
bool IsOnlineCounterBelow(IZemroCore* core, std::u16string_view name, int32_t limit);
// One display more; a counter that cannot be read counts from 0.
void IncrementOnlineCounter(IZemroCore* core, std::u16string_view name);
