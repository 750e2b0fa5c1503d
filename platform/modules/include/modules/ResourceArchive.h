#pragma once

// The resource-module format: a zip archive whose entries are "<type>/<name>" with both parts in their
// canonical form (a number as "#23", a name upper-cased, as the home platform keeps resource names), plus
// an optional entry "STRINGTABLE": UTF-8 lines "<id>=<text>", the text escaping \n, \r, \t and \\. That table is
// the module's own, in language 1033; entries "STRINGTABLE.<language>" (a decimal language id) hold the tables
// of further languages in the same form. Each table also answers as RT_STRING blocks in the home layout: block
// n holds the ids 16(n-1) to 16n-1, each a 16-bit length and that many UTF-16 units (an id without text: 0).
// devtools/rcpack writes it; the module loader reads it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modules {

inline constexpr char kStringTableEntry[] = "STRINGTABLE";
inline constexpr uint16_t kOwnStringTableLanguage = 1033;
// Resource ids are short: an archive with a longer entry name is damaged or crafted, and is refused.
inline constexpr size_t kLongestEntryName = 1024;

// "#23" for a number (the text "#23" is that number too), the upper-cased name otherwise.
std::u16string CanonicalResourceId(std::u16string_view id);
std::u16string CanonicalResourceId(uint16_t number);
std::string EntryName(std::u16string_view canonicalType, std::u16string_view canonicalName);
// "STRINGTABLE.1031" for the table of language 1031.
std::string LanguageStringTableEntryName(uint16_t language);

std::string SerializeStringTable(const std::map<uint32_t, std::u16string>& strings);
// Empty when a line is malformed (no "=", an id that is not a decimal number below 65536, a bad escape).
std::optional<std::map<uint32_t, std::u16string>> ParseStringTable(std::string_view text);

struct ResourceEntry {
  std::vector<uint8_t> data;  // with one NUL byte more than `size`, so texts can be used in place
  uint32_t size = 0;
};

class PackedEntries;

// A resource module: its string tables read at load, every other entry when it is first asked for.
class ResourceArchive {
 public:
  // Empty when the file is no readable archive, an entry's name is longer than kLongestEntryName bytes, an
  // entry declares more than its stored stream can hold, or a string table is damaged or malformed.
  static std::optional<ResourceArchive> Read(const std::string& hostPath);
  ~ResourceArchive();
  ResourceArchive(ResourceArchive&& other) noexcept;
  ResourceArchive& operator=(ResourceArchive&& other) noexcept;

  bool HasType(std::u16string_view canonicalType) const;
  // Null as well for an entry whose data does not read back whole (damaged, or not the size it declares).
  const ResourceEntry* Find(std::u16string_view canonicalType, std::u16string_view canonicalName) const;
  const std::u16string* FindString(uint32_t id) const;
  // The RT_STRING block of that number in that language's table; null when the table or the block is absent.
  const ResourceEntry* FindStringBlock(uint16_t block, uint16_t language) const;
  bool HasStringTable(uint16_t language) const { return stringBlocks_.contains(language); }

 private:
  explicit ResourceArchive(std::unique_ptr<PackedEntries> entries);
  bool ReadStringTable(std::string_view entryName, std::string_view text);

  std::unique_ptr<PackedEntries> entries_;
  std::map<uint32_t, std::u16string> strings_;
  std::map<uint16_t, std::map<uint16_t, ResourceEntry>> stringBlocks_;
};

}  // namespace modules
