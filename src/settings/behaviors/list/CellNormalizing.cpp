/*
 * Rewrites typed cell texts in place, one independent function for each kind of cell. Nothing is
 * reported back except for network addresses, the one kind that can be refused.
 */
#include "settings/behaviors/list/CellNormalizing.h"

#include <string_view>

#include "firewall/IpAddressToString.h"
#include "mfc/CWaitCursor.h"
#include "shell/PathQueries.h"
#include "suite/util/CZemroUtil.h"

namespace {

// Folds only ASCII letters of the text, so the prefix must be given in lower case.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] - u'A' + u'a') : text[i];
    if (c != prefix[i]) {
      return false;
    }
  }
  return true;
}

bool IsWildcard(char16_t c) { return c == u'*' || c == u'?'; }

}  // namespace

void NormalizeUrlPatternText(std::u16string& text) {
  const bool keepsFront = (!text.empty() && IsWildcard(text.front())) || StartsWithNoCase(text, u"http://") ||
                          StartsWithNoCase(text, u"https://");
  if (!keepsFront) {
    text.insert(0, u"http://");
  }
  if (!IsWildcard(text.back())) {
    text.push_back(u'*');
  }
}

void AppendPathMask(std::u16string& path) {
  if (path.empty()) {
    return;
  }
  const char16_t last = path.back();
  if (last == u'/' || last == u':' || last == u'\\') {
    path.push_back(u'*');
  } else if (PathIsDirectoryW(path.c_str())) {
    path += u"\\*";
  }
}

void StripExtensionPrefix(std::u16string& text) {
  if (text.size() <= 2) {
    return;
  }
  if (text.starts_with(u"*.")) {
    text.erase(0, 2);
  } else if (text.starts_with(u".")) {
    text.erase(0, 1);
  }
}

bool NormalizeIpAddress(std::u16string& text) {
  if (text.empty()) {
    return true;
  }
  const CWaitCursor waiting;
  ip::addr address;
  CZemroUtil().zfwGetIPFromString(text.c_str(), &address);
  // Family 0 marks a text that gave no address.
  if (address.family == 0) {
    return false;
  }
  text = IpAddressToString(address);
  return true;
}
