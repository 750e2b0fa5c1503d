#include "modules/ResourceArchive.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unzip.h>

#include "crt/Utf.h"
#include "machine/NameFold.h"

namespace modules {
namespace {

struct UnzipCloser {
  void operator()(void* file) const { unzClose(file); }
};
using UnzipFile = std::unique_ptr<void, UnzipCloser>;

// The module's bytes, read at once: minizip seeks and reads a few times for every entry, each of which would
// otherwise be a system call.
struct ArchiveBytes {
  std::string bytes;
  uint64_t position = 0;
};

ArchiveBytes& BytesOf(voidpf stream) { return *static_cast<ArchiveBytes*>(stream); }

voidpf OpenBytes(voidpf opaque, const void*, int) { return opaque; }

uLong ReadBytes(voidpf, voidpf stream, void* buffer, uLong size) {
  ArchiveBytes& archive = BytesOf(stream);
  const uint64_t left = archive.bytes.size() - std::min<uint64_t>(archive.position, archive.bytes.size());
  const auto count = static_cast<uLong>(std::min<uint64_t>(size, left));
  std::memcpy(buffer, archive.bytes.data() + archive.position, count);
  archive.position += count;
  return count;
}

uLong WriteBytes(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellBytes(voidpf, voidpf stream) { return BytesOf(stream).position; }

long SeekBytes(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ArchiveBytes& archive = BytesOf(stream);
  const uint64_t size = archive.bytes.size();
  const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                        : origin == ZLIB_FILEFUNC_SEEK_CUR ? std::min<uint64_t>(archive.position, size)
                                                           : size;
  if (offset > size - base) {
    return -1;
  }
  archive.position = base + offset;
  return 0;
}

int CloseBytes(voidpf, voidpf) { return 0; }

int BytesError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def FunctionsOver(ArchiveBytes& archive) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenBytes;
  functions.zread_file = ReadBytes;
  functions.zwrite_file = WriteBytes;
  functions.ztell64_file = TellBytes;
  functions.zseek64_file = SeekBytes;
  functions.zclose_file = CloseBytes;
  functions.zerror_file = BytesError;
  functions.opaque = &archive;
  return functions;
}

// Modules up to this size are read whole; a larger one is read through its file, so that its size never becomes
// one allocation.
constexpr uint64_t kLargestReadWhole = uint64_t{64} << 20;

// The archive over the file's bytes, which `bytes` then holds, or over the file itself when it is large.
UnzipFile OpenArchive(const std::string& hostPath, uint64_t size, ArchiveBytes& bytes) {
  if (size > kLargestReadWhole) {
    return UnzipFile(unzOpen64(hostPath.c_str()));
  }
  std::ifstream file(hostPath, std::ios::binary);
  bytes.bytes.assign(size, '\0');
  if (!file || !file.read(bytes.bytes.data(), static_cast<std::streamsize>(size))) {
    return nullptr;
  }
  zlib_filefunc64_def functions = FunctionsOver(bytes);
  return UnzipFile(unzOpen2_64(hostPath.c_str(), &functions));
}

std::optional<uint32_t> ParseDecimal(std::string_view text, uint32_t limit) {
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number >= limit) {
    return std::nullopt;
  }
  return number;
}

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

// Deflate expands its input at most about 1032 times, and no entry's stream is longer than its archive:
// an entry declaring more is refused before anything is read.
constexpr uint64_t kMostDeflateExpansion = 1032;
// Entries grow with what really comes out of the archive, never with what their header announces.
constexpr size_t kReadChunk = size_t{64} * 1024;

bool DeclaresPossibleSize(const unz_file_info64& info, uint64_t archiveSize) {
  const uint64_t stream = std::min<uint64_t>(info.compressed_size, archiveSize);
  return info.uncompressed_size < UINT32_MAX && info.uncompressed_size <= stream * kMostDeflateExpansion;
}

// The entry's bytes plus a NUL, when it holds exactly the size it declares and its checksum matches.
std::optional<std::vector<uint8_t>> ReadCurrentEntry(unzFile archive, const unz_file_info64& info,
                                                     uint64_t archiveSize) {
  if (!DeclaresPossibleSize(info, archiveSize) || unzOpenCurrentFile(archive) != UNZ_OK) {
    return std::nullopt;
  }
  const uint64_t size = info.uncompressed_size;
  std::vector<uint8_t> data;
  // Room for the first chunk and the closing NUL: an entry of up to a chunk is read without moving.
  data.reserve(std::min<uint64_t>(size, kReadChunk) + 1);
  bool whole = true;
  while (whole && data.size() < size) {
    const size_t start = data.size();
    data.resize(start + std::min<uint64_t>(size - start, kReadChunk));
    const int count = unzReadCurrentFile(archive, data.data() + start, static_cast<unsigned>(data.size() - start));
    whole = count > 0;
    data.resize(start + static_cast<size_t>(std::max(count, 0)));
  }
  uint8_t beyond = 0;
  whole = whole && unzReadCurrentFile(archive, &beyond, 1) == 0;
  if (unzCloseCurrentFile(archive) != UNZ_OK || !whole) {
    return std::nullopt;
  }
  data.push_back(0);
  return data;
}

// The name is sized from the entry's header, so it holds exactly the bytes the archive stores.
bool ReadCurrentName(unzFile archive, unz_file_info64& info, std::string& name) {
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      info.size_filename > kLongestEntryName) {
    return false;
  }
  name.assign(info.size_filename, '\0');
  return unzGetCurrentFileInfo64(archive, nullptr, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                 0) == UNZ_OK;
}

constexpr std::string_view kLanguageTablePrefix = "STRINGTABLE.";
constexpr uint32_t kStringsPerBlock = 16;

void AppendWord(std::vector<uint8_t>& data, uint16_t word) {
  data.push_back(static_cast<uint8_t>(word & 0xFF));
  data.push_back(static_cast<uint8_t>(word >> 8));
}

// The table as RT_STRING blocks; a text longer than a block's 16-bit length can say is cut to it.
std::map<uint16_t, ResourceEntry> StringBlocks(const std::map<uint32_t, std::u16string>& strings) {
  std::map<uint16_t, ResourceEntry> blocks;
  for (const auto& [id, unused] : strings) {
    const auto block = static_cast<uint16_t>(id / kStringsPerBlock + 1);
    if (blocks.contains(block)) {
      continue;
    }
    std::vector<uint8_t> data;
    for (uint32_t member = (block - 1u) * kStringsPerBlock; member < block * kStringsPerBlock; ++member) {
      const auto found = strings.find(member);
      const std::u16string_view text = found == strings.end() ? std::u16string_view() : found->second;
      const auto length = static_cast<uint16_t>(std::min<size_t>(text.size(), UINT16_MAX));
      AppendWord(data, length);
      for (size_t unit = 0; unit < length; ++unit) {
        AppendWord(data, static_cast<uint16_t>(text[unit]));
      }
    }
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

std::u16string CanonicalResourceId(std::u16string_view id) {
  if (id.size() > 1 && id[0] == u'#') {
    if (auto number = ParseDecimal(crt::Utf16ToUtf8(id.substr(1)), 65536)) {
      return CanonicalResourceId(static_cast<uint16_t>(*number));
    }
  }
  return machine::FoldName(id);
}

std::string EntryName(std::u16string_view canonicalType, std::u16string_view canonicalName) {
  return crt::Utf16ToUtf8(canonicalType) + "/" + crt::Utf16ToUtf8(canonicalName);
}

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
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (line.empty()) {
      continue;
    }
    const size_t equals = line.find('=');
    auto id = equals == std::string_view::npos ? std::nullopt : ParseDecimal(line.substr(0, equals), 65536);
    auto value = id ? Unescape(line.substr(equals + 1)) : std::nullopt;
    if (!value) {
      return std::nullopt;
    }
    strings[*id] = crt::Utf8ToUtf16(*value);
  }
  return strings;
}

std::optional<ResourceArchive> ResourceArchive::Read(const std::string& hostPath) {
  std::error_code error;
  const uint64_t archiveSize = std::filesystem::file_size(hostPath, error);
  // Declared before the archive, which reads them until it is closed.
  ArchiveBytes bytes;
  UnzipFile archive(error ? nullptr : OpenArchive(hostPath, archiveSize, bytes));
  if (!archive) {
    return std::nullopt;
  }
  ResourceArchive result;
  for (int status = unzGoToFirstFile(archive.get()); status == UNZ_OK; status = unzGoToNextFile(archive.get())) {
    unz_file_info64 info{};
    std::string name;
    if (!ReadCurrentName(archive.get(), info, name)) {
      return std::nullopt;
    }
    const std::string_view entryName(name);
    if (entryName.ends_with('/')) {
      continue;
    }
    auto data = ReadCurrentEntry(archive.get(), info, archiveSize);
    if (!data) {
      return std::nullopt;
    }
    if (entryName == kStringTableEntry || entryName.starts_with(kLanguageTablePrefix)) {
      if (!result.ReadStringTable(
              entryName, std::string_view(reinterpret_cast<const char*>(data->data()), info.uncompressed_size))) {
        return std::nullopt;
      }
      continue;
    }
    const size_t slash = entryName.find('/');
    if (slash == std::string_view::npos) {
      continue;
    }
    const std::u16string type = CanonicalResourceId(crt::Utf8ToUtf16(entryName.substr(0, slash)));
    const std::u16string resource = CanonicalResourceId(crt::Utf8ToUtf16(entryName.substr(slash + 1)));
    result.types_[type][resource] = ResourceEntry{std::move(*data), static_cast<uint32_t>(info.uncompressed_size)};
  }
  return result;
}

bool ResourceArchive::ReadStringTable(std::string_view entryName, std::string_view text) {
  std::optional<uint32_t> language = kOwnStringTableLanguage;
  if (entryName != kStringTableEntry) {
    language = ParseDecimal(entryName.substr(kLanguageTablePrefix.size()), 65536);
  }
  auto strings = language ? ParseStringTable(text) : std::nullopt;
  if (!strings) {
    return false;
  }
  stringBlocks_[static_cast<uint16_t>(*language)] = StringBlocks(*strings);
  if (entryName == kStringTableEntry) {
    strings_ = std::move(*strings);
  }
  return true;
}

bool ResourceArchive::HasType(std::u16string_view canonicalType) const {
  return types_.find(std::u16string(canonicalType)) != types_.end();
}

const ResourceEntry* ResourceArchive::Find(std::u16string_view canonicalType, std::u16string_view canonicalName) const {
  auto type = types_.find(std::u16string(canonicalType));
  if (type == types_.end()) {
    return nullptr;
  }
  auto entry = type->second.find(std::u16string(canonicalName));
  return entry == type->second.end() ? nullptr : &entry->second;
}

const std::u16string* ResourceArchive::FindString(uint32_t id) const {
  auto found = strings_.find(id);
  return found == strings_.end() ? nullptr : &found->second;
}

const ResourceEntry* ResourceArchive::FindStringBlock(uint16_t block, uint16_t language) const {
  const auto table = stringBlocks_.find(language);
  if (table == stringBlocks_.end()) {
    return nullptr;
  }
  const auto found = table->second.find(block);
  return found == table->second.end() ? nullptr : &found->second;
}

}  // namespace modules
