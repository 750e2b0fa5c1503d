#pragma once

// Which addresses belong to the account service: https addresses whose host is a sub-domain of the maker's
// domain, at least one label in front of it. The bare domain, other schemes and hosts that merely contain the
// domain's text elsewhere do not, so the installation's identifiers go to the maker's hosts only.

#include <string>

bool IsAccountHostAddress(const std::u16string& url);
