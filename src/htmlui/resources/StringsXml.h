#pragma once

// The language module's "StringsXML" resource: lines of <str idsx="id">text</str>.

#include <map>
#include <string>
#include <string_view>

namespace htmlui {

using StringTable = std::map<std::u16string, std::u16string>;

// Adds the entries of the UTF-8 text (a leading byte-order mark skipped) to the table. An entry lies on one
// line; its text runs to the last "</str>" of that line and is kept as written. Ids whose number is 0 and
// empty texts add nothing; a later entry replaces an earlier one with the same id text.
void ParseStringsXml(std::string_view utf8, StringTable& table);

}  // namespace htmlui
