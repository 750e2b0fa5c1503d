#pragma once

// The cookie file's text: what Boost.Serialization's wide XML archive writes for the cookie map as the
// name-value pair "cookies", without the archive's header, encoded as UTF-8.

#include <string>
#include <string_view>

#include "app/object/ZmCookie.h"

std::string WriteCookieXml(const ZmCookieMap& cookies);
// The cookies read before the text ended or stopped making sense; everything for a whole file.
ZmCookieMap ReadCookieXml(std::string_view text);
