#pragma once

// Command texts that pages, remote content and older code still produce, rewritten into the commands
// that do the job now. The first row whose pattern matches the whole text replaces all of it.

#include <string>

namespace htmlui {

// The address of the mobile security application in the mobile app store, as pages link to it.
inline constexpr char16_t kMobileSecurityStoreAddress[] =
    u"play.google.com/store/apps/details?id=com.zemro.mobilesecurity";

// True when a row matched and the text was replaced.
bool ApplyCommandAliases(std::u16string& text);

}  // namespace htmlui
