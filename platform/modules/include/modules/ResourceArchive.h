#pragma once

// The resource-module format: a zip archive whose entries are "<type>/<name>" with both parts in their
// canonical form (a number as "#23", a name upper-cased, as the home platform keeps resource names), plus
// an optional entry "STRINGTABLE": UTF-8 lines "<id>=<text>", the text escaping \n, \r, \t and \\.
// devtools/rcpack writes it; the module loader reads it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modules {

inline constexpr char kStringTableEntry[] = "STRINGTABLE";
// Resource ids are short: an archive with a longer entry name is damaged or crafted, and is refused.
inline constexpr size_t kLongestEntryName = 1024;

// "#23" for a number (the text "#23" is that number too), the upper-cased name otherwise.
std::u16string CanonicalResourceId(std::u16string_view id);
std::u16string CanonicalResourceId(uint16_t number);
std::string EntryName(std::u16string_view canonicalType, std::u16string_view canonicalName);

std::string SerializeStringTable(const std::map<uint32_t, std::u16string>& strings);
// Empty when a line is malformed (no "=", an id that is not a decimal number below 65536, a bad escape).
std::optional<std::map<uint32_t, std::u16string>> ParseStringTable(std::string_view text);

struct ResourceEntry {
  std::vector<uint8_t> data;  // with one NUL byte more than `size`, so texts can be used in place
  uint32_t size = 0;
};

// A resource module read into memory.
class ResourceArchive {
 public:
  // Empty when the file is no readable archive, an entry's name is longer than kLongestEntryName bytes or
  // its string table is malformed.
  static std::optional<ResourceArchive> Read(const std::string& hostPath);

  bool HasType(std::u16string_view canonicalType) const;
  const ResourceEntry* Find(std::u16string_view canonicalType, std::u16string_view canonicalName) const;
  const std::u16string* FindString(uint32_t id) const;

 private:
  std::map<std::u16string, std::map<std::u16string, ResourceEntry>> types_;
  std::map<uint32_t, std::u16string> strings_;
};

}  // namespace modules
