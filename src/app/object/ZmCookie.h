#pragma once

// The HTML engine's cookies as the application keeps them: by the scope text the engine gave, then by name,
// both ordered by plain comparison of the texts.

#include <cstdint>
#include <map>
#include <string>

struct ZmCookie {
  std::u16string name;
  std::u16string content;
  std::u16string path;
  // Seconds since 1 January 1970 UTC.
  int64_t expiration = 0;

  bool operator==(const ZmCookie&) const = default;
};

using ZmCookieMap = std::map<std::u16string, std::map<std::u16string, ZmCookie>>;
