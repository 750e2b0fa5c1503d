#pragma once

// The browser the user chose for web addresses: HKEY_CURRENT_USER's choice for "http".

#include <string>

namespace enginesim::browsercleanup {

inline constexpr const char16_t* kHttpUserChoiceKey =
    u"Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";

// The browser key of the chosen program ("chrome", "chromium", "firefox"); empty for another or none.
std::string DefaultBrowserKey();

}  // namespace enginesim::browsercleanup
