/*
 * Turns a zip archive into a module's resources and defines the text format of its string tables.
 * Read walks the directory once: string tables are parsed immediately, into texts by id and into
 * binary RT_STRING blocks by language, while other entries only have their positions noted in
 * PackedEntries. Types and names pass through CanonicalResourceId when stored, so lookups must use
 * the same canonical form. One malformed table or impossible entry header makes the whole archive
 * unreadable.
 */
#include "modules/ResourceArchive.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>

#include "ArchiveFile.h"
#include "PackedEntries.h"
#include "crt/Utf.h"
#include "machine/NameFold.h"

namespace modules {
namespace {

// Accepts digits only, over the whole text, and a value below `limit`: with 65536, "65535" passes,
// while "", "-1", "12a" and "65536" do not. Leading zeros are allowed.
std::optional<uint32_t> ParseDecimal(std::string_view text, uint32_t limit) {
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number >= limit) {
    return std::nullopt;
  }
  return number;
}

// Reverses the escaping done by SerializeStringTable. A backslash at the end, or before any other
// character, makes the text invalid instead of being kept.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t index = 0; index < text.size(); ++index) {
    if (text[index] != '\\') {
      out += text[index];
      continue;
    }
    if (++index == text.size()) {
      return std::nullopt;
    }
    switch (text[index]) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

constexpr std::string_view kLanguageTablePrefix = "STRINGTABLE.";
constexpr uint32_t kStringsPerBlock = 16;

// Low byte first, so 0x0102 is stored as 02 01.
void AppendWord(std::vector<uint8_t>& data, uint16_t word) {
  data.push_back(static_cast<uint8_t>(word & 0xFF));
  data.push_back(static_cast<uint8_t>(word >> 8));
}

// The table as RT_STRING blocks; a text longer than a block's 16-bit length can say is cut to it.
std::map<uint16_t, ResourceEntry> StringBlocks(const std::map<uint32_t, std::u16string>& strings) {
  std::map<uint16_t, ResourceEntry> blocks;
  for (const auto& [id, unused] : strings) {
    // Blocks are numbered from 1: id 17 falls in block 17 / 16 + 1 = 2, which covers ids 16 to 31.
    const auto block = static_cast<uint16_t>(id / kStringsPerBlock + 1);
    // The first id met in a block builds all of it, so later ids of the same block have nothing to
    // add.
    if (blocks.contains(block)) {
      continue;
    }
    std::vector<uint8_t> data;
    for (uint32_t member = (block - 1u) * kStringsPerBlock; member < block * kStringsPerBlock; ++member) {
      const auto found = strings.find(member);
      // An absent id still writes a zero length, since a string's place in the block is known only
      // by counting the 16 entries.
      const std::u16string_view text = found == strings.end() ? std::u16string_view() : found->second;
      const auto length = static_cast<uint16_t>(std::min<size_t>(text.size(), UINT16_MAX));
      AppendWord(data, length);
      for (size_t unit = 0; unit < length; ++unit) {
        AppendWord(data, static_cast<uint16_t>(text[unit]));
      }
    }
    // Taken before the NUL is appended, so the size covers the block alone.
    const auto size = static_cast<uint32_t>(data.size());
    data.push_back(0);
    blocks[block] = ResourceEntry{std::move(data), size};
  }
  return blocks;
}

}  // namespace

std::string LanguageStringTableEntryName(uint16_t language) {
  return std::string(kLanguageTablePrefix) + std::to_string(language);
}

std::u16string CanonicalResourceId(uint16_t number) { return u"#" + crt::Utf8ToUtf16(std::to_string(number)); }

// Numeric ids lose their leading zeros, so "#007" and "#7" meet as "#7". Anything that is no
// 16-bit number, such as "#70000" or a lone "#", is treated as a name and folded.
std::u16string CanonicalResourceId(std::u16string_view id) {
  if (id.size() > 1 && id[0] == u'#') {
    if (auto number = ParseDecimal(crt::Utf16ToUtf8(id.substr(1)), 65536)) {
      return CanonicalResourceId(static_cast<uint16_t>(*number));
    }
  }
  return machine::FoldName(id);
}

// Read splits this at the first slash, so a slash inside the name survives.
std::string EntryName(std::u16string_view canonicalType, std::u16string_view canonicalName) {
  return crt::Utf16ToUtf8(canonicalType) + "/" + crt::Utf16ToUtf8(canonicalName);
}

// Writes one "id=value" line per string in ascending id order. Escaping line breaks keeps each
// value on its line; "=" needs no escape, because the parser splits at the first one and an id
// contains only digits.
std::string SerializeStringTable(const std::map<uint32_t, std::u16string>& strings) {
  std::string text;
  for (const auto& [id, value] : strings) {
    text += std::to_string(id);
    text += '=';
    for (char character : crt::Utf16ToUtf8(value)) {
      switch (character) {
        case '\n':
          text += "\\n";
          break;
        case '\r':
          text += "\\r";
          break;
        case '\t':
          text += "\\t";
          break;
        case '\\':
          text += "\\\\";
          break;
        default:
          text += character;
      }
    }
    text += '\n';
  }
  return text;
}

// One bad line rejects the whole table, empty lines are skipped, and a repeated id keeps its last
// value. The final line needs no line break.
std::optional<std::map<uint32_t, std::u16string>> ParseStringTable(std::string_view text) {
  std::map<uint32_t, std::u16string> strings;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Drops the carriage return of a CRLF line ending; one belonging to a value is written as an
    // escape and is not touched.
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (line.empty()) {
      continue;
    }
    const size_t equals = line.find('=');
    auto id = equals == std::string_view::npos ? std::nullopt : ParseDecimal(line.substr(0, equals), 65536);
    // Without "=" there is no id, so the substr past `equals` is not evaluated with npos.
    auto value = id ? Unescape(line.substr(equals + 1)) : std::nullopt;
    if (!value) {
      return std::nullopt;
    }
    strings[*id] = crt::Utf8ToUtf16(*value);
  }
  return strings;
}

ResourceArchive::ResourceArchive(std::unique_ptr<PackedEntries> entries) : entries_(std::move(entries)) {}

// Defined here, where PackedEntries is a complete type, as unique_ptr needs in order to destroy
// it.
ResourceArchive::~ResourceArchive() = default;
ResourceArchive::ResourceArchive(ResourceArchive&& other) noexcept = default;
ResourceArchive& ResourceArchive::operator=(ResourceArchive&& other) noexcept = default;

std::optional<ResourceArchive> ResourceArchive::Read(const std::string& hostPath) {
  std::unique_ptr<ArchiveFile> file = ArchiveFile::Open(hostPath);
  if (!file) {
    return std::nullopt;
  }
  // The reference is taken before ownership moves into PackedEntries; the ArchiveFile itself stays
  // where it is, so the walk can go on using it.
  ArchiveFile& archive = *file;
  ResourceArchive result(std::make_unique<PackedEntries>(std::move(file)));
  for (bool more = archive.GoToFirst(); more; more = archive.GoToNext()) {
    unz_file_info64 info{};
    std::string name;
    if (!archive.ReadCurrentName(kLongestEntryName, info, name) || !archive.DeclaresPossibleSize(info)) {
      return std::nullopt;
    }
    const std::string_view entryName(name);
    // A trailing slash marks a directory entry, which has no data.
    if (entryName.ends_with('/')) {
      continue;
    }
    if (entryName == kStringTableEntry || entryName.starts_with(kLanguageTablePrefix)) {
      // Reading at the current position leaves the archive on the same entry, so GoToNext still
      // continues from here. Later lookups move that cursor, which is why the walk finishes before
      // the result is handed out.
      const auto data = archive.ReadAt(archive.CurrentPosition());
      if (!data || !result.ReadStringTable(
                       entryName, std::string_view(reinterpret_cast<const char*>(data->data()), data->size() - 1))) {
        return std::nullopt;
      }
      continue;
    }
    const size_t slash = entryName.find('/');
    if (slash == std::string_view::npos) {
      continue;
    }
    // Both halves are made canonical separately: "#010/#2" is stored under type "#10" and name
    // "#2".
    result.entries_->Add(CanonicalResourceId(crt::Utf8ToUtf16(entryName.substr(0, slash))),
                         CanonicalResourceId(crt::Utf8ToUtf16(entryName.substr(slash + 1))), archive.CurrentPosition());
  }
  return result;
}

bool ResourceArchive::ReadStringTable(std::string_view entryName, std::string_view text) {
  std::optional<uint32_t> language = kOwnStringTableLanguage;
  if (entryName != kStringTableEntry) {
    // "STRINGTABLE.1033" gives language 1033; a suffix that is no 16-bit number fails the table
    // and with it the archive.
    language = ParseDecimal(entryName.substr(kLanguageTablePrefix.size()), 65536);
  }
  auto strings = language ? ParseStringTable(text) : std::nullopt;
  if (!strings) {
    return false;
  }
  // The blocks must be built before the move below empties `strings`. Only the module's own table
  // also fills strings_, so FindString does not see the other languages.
  stringBlocks_[static_cast<uint16_t>(*language)] = StringBlocks(*strings);
  if (entryName == kStringTableEntry) {
    strings_ = std::move(*strings);
  }
  return true;
}

bool ResourceArchive::HasType(std::u16string_view canonicalType) const { return entries_->HasType(canonicalType); }

const ResourceEntry* ResourceArchive::Find(std::u16string_view canonicalType, std::u16string_view canonicalName) const {
  return entries_->Find(canonicalType, canonicalName);
}

// The pointer leads into the archive's own map and lives no longer than the archive.
const std::u16string* ResourceArchive::FindString(uint32_t id) const {
  auto found = strings_.find(id);
  return found == strings_.end() ? nullptr : &found->second;
}

// Null both for a language without a table and for a block in which no id has a string.
const ResourceEntry* ResourceArchive::FindStringBlock(uint16_t block, uint16_t language) const {
  const auto table = stringBlocks_.find(language);
  if (table == stringBlocks_.end()) {
    return nullptr;
  }
  const auto found = table->second.find(block);
  return found == table->second.end() ? nullptr : &found->second;
}

}  // namespace modules
