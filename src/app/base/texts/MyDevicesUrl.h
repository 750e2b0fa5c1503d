#pragma once

// The address of the user's devices page on the maker's web site.

#include <string>

#include "engine/interfaces/IZemroCore.h"

inline constexpr const char16_t* kDefaultMyDevicesUrl = u"https://my.zemro.com/devices";

// "<MyDevicesURL>/<language-country>/<MyDevicesURLPath>", then "?auid=<account>" when the product is paired
// with an account, then "?login=simple" when asked: each suffix with its own "?", as the site reads them.
std::u16string BuildMyDevicesUrl(IZemroCore* core, bool simpleLogin);
