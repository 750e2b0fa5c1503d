#pragma once

// Which hosts the embedded browser may load from: the whole host must match the regular expression of the setting
// "CefFriendlyDomains" of the section "Common", case-sensitively. The expression is read in RE2's syntax, which
// is ECMAScript's for what the setting holds but for back-references and look-arounds, and runs in time linear in
// the host; a host longer than 253 characters or with a label longer than 63 is no host of the domain name system
// and never friendly. The setting is read and compiled for each test, so a change applies to the next request;
// called on the browser's IO and render threads.

#include <string>

#include "crt/WinTypes.h"

// The expression without the setting: any labels, one of the maker's and its partners' labels, one final label.
std::u16string DefaultCefFriendlyDomains();

// False for a null host, and for every host while the setting is no valid expression (the UI log says so).
bool IsCefFriendlyDomain(LPCWSTR host);
