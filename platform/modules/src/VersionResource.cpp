/*
 * Turns a text description of a module's version into the binary version resource.
 * ParseVersionDescription reads key=value lines and refuses the whole text at the first bad one.
 * BuildVersionResource arranges the result as a tree, with the fixed numbers at the root and the
 * strings and translation below it, and Append writes that tree depth first. VerQueryValueW reads
 * this same layout, so lengths and alignment must keep to the same rules on both sides.
 */
#include "modules/VersionResource.h"

#include <charconv>
#include <cstring>
#include <sstream>

#include "crt/Format.h"
#include "crt/Utf.h"
#include "modules/Version.h"

namespace modules {

namespace {

struct Node {
  std::u16string key;
  std::vector<uint8_t> value;
  uint16_t valueLength = 0;  // bytes for binary values, characters with the terminator for texts
  uint16_t type = 0;         // 1 text, 0 binary
  std::vector<Node> children;
};

// Low byte first, whatever the byte order of the host.
void AppendWord(std::vector<uint8_t>& out, uint16_t word) {
  out.push_back(static_cast<uint8_t>(word & 0xFF));
  out.push_back(static_cast<uint8_t>(word >> 8));
}

void AppendText(std::vector<uint8_t>& out, std::u16string_view text) {
  for (char16_t c : text) {
    AppendWord(out, static_cast<uint16_t>(c));
  }
  AppendWord(out, 0);
}

// Pads to a multiple of 4 counted from the start of out, which is also the start of the block.
void Align(std::vector<uint8_t>& out) {
  while (out.size() % 4 != 0) {
    out.push_back(0);
  }
}

// Writes the node with its length left at zero, then its children, and fills the length in once
// the end is known. "Translation" takes 6 bytes of header, 24 of key, 2 of padding and 4 of value,
// so its length is 36.
void Append(const Node& node, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  AppendWord(out, 0);
  AppendWord(out, node.valueLength);
  AppendWord(out, node.type);
  AppendText(out, node.key);
  Align(out);
  out.insert(out.end(), node.value.begin(), node.value.end());
  for (const Node& child : node.children) {
    // The padding before a child counts towards the parent's length, not towards that of the
    // sibling before it.
    Align(out);
    Append(child, out);
  }
  const auto length = static_cast<uint16_t>(out.size() - start);
  // start is an index, not a pointer, because out may have been reallocated while it grew.
  std::memcpy(&out[start], &length, sizeof length);
}

// The value length counts characters with the terminator: "1.2" gives 4, though it fills 8 bytes.
Node TextNode(std::u16string key, std::u16string_view text) {
  Node node{std::move(key), {}, static_cast<uint16_t>(text.size() + 1), 1, {}};
  AppendText(node.value, text);
  return node;
}

// Copies the record's bytes as they lie in memory, so Record must be trivially copyable.
template <typename Record>
Node BinaryNode(std::u16string key, const Record& record) {
  Node node{std::move(key), std::vector<uint8_t>(sizeof(Record)), static_cast<uint16_t>(sizeof(Record)), 0, {}};
  std::memcpy(node.value.data(), &record, sizeof(Record));
  return node;
}

DWORD High(const std::array<uint16_t, 4>& version) { return (static_cast<DWORD>(version[0]) << 16) | version[1]; }
DWORD Low(const std::array<uint16_t, 4>& version) { return (static_cast<DWORD>(version[2]) << 16) | version[3]; }

// Takes one to four numbers separated by dots; those left out stay 0, so "5.1" gives 5, 1, 0, 0. A
// number above 65535 does not fit its part and is refused.
std::optional<std::array<uint16_t, 4>> ParseVersion(std::string_view text) {
  std::array<uint16_t, 4> parts{};
  size_t index = 0;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end && index < 4) {
    const auto read = std::from_chars(at, end, parts[index++]);
    if (read.ec != std::errc()) {
      return std::nullopt;
    }
    at = read.ptr;
    if (at < end && *at++ != '.') {
      return std::nullopt;
    }
  }
  // Text left over means a fifth number, as in "1.2.3.4.5"; an index of 0 means the text was
  // empty.
  if (at != end || index == 0) {
    return std::nullopt;
  }
  return parts;
}

// The whole text must be used up: in base 16 "0409" is read, while "0x409" stops at the "x" and is
// refused.
template <typename Number>
bool ParseNumber(std::string_view text, Number& number, int base) {
  const auto read = std::from_chars(text.data(), text.data() + text.size(), number, base);
  return read.ec == std::errc() && read.ptr == text.data() + text.size();
}

// The two version keys set the fixed numbers and also go on to the strings, so their text is kept
// as written. FileType, Language and CodePage return early and leave no string; an unknown key
// becomes a string.
bool ApplyLine(VersionDescription& description, std::string_view key, std::string_view value) {
  if (key == "FileVersion" || key == "ProductVersion") {
    const auto version = ParseVersion(value);
    if (!version) {
      return false;
    }
    (key == "FileVersion" ? description.fileVersion : description.productVersion) = *version;
  } else if (key == "FileType") {
    if (value != "app" && value != "dll") {
      return false;
    }
    description.dll = value == "dll";
    return true;
  } else if (key == "Language") {
    return ParseNumber(value, description.language, 16);
  } else if (key == "CodePage") {
    return ParseNumber(value, description.codePage, 16);
  }
  description.strings.emplace_back(crt::Utf8ToUtf16(key), crt::Utf8ToUtf16(value));
  return true;
}

}  // namespace

std::optional<VersionDescription> ParseVersionDescription(std::string_view text) {
  VersionDescription description;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    // getline cuts at "\n" only, so the "\r" of a Windows line ending would otherwise end up in
    // the value.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line.starts_with('#')) {
      continue;
    }
    // The first "=" divides the line, so a value may contain more of them. Spaces around it are
    // kept.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      return std::nullopt;
    }
    if (!ApplyLine(description, std::string_view(line).substr(0, equals), std::string_view(line).substr(equals + 1))) {
      return std::nullopt;
    }
  }
  return description;
}

std::vector<uint8_t> BuildVersionResource(const VersionDescription& description) {
  VS_FIXEDFILEINFO fixed;
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  fixed.dwFileVersionMS = High(description.fileVersion);
  fixed.dwFileVersionLS = Low(description.fileVersion);
  fixed.dwProductVersionMS = High(description.productVersion);
  fixed.dwProductVersionLS = Low(description.productVersion);
  fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  fixed.dwFileOS = VOS_NT_WINDOWS32;
  fixed.dwFileType = description.dll ? VFT_DLL : VFT_APP;

  // Language 0x0409 with code page 0x04B0 gives the key "040904B0".
  Node table{crt::FormatW(u"%04X%04X", description.language, description.codePage), {}, 0, 1, {}};
  for (const auto& [name, text] : description.strings) {
    table.children.push_back(TextNode(name, text));
  }
  // Copies table, so its strings must have been added by now.
  Node strings{u"StringFileInfo", {}, 0, 1, {table}};
  // Language in the low word, code page in the high one: 0x0409 and 0x04B0 give 0x04B00409.
  const DWORD translation = description.language | (static_cast<DWORD>(description.codePage) << 16);
  Node variables{u"VarFileInfo", {}, 0, 1, {BinaryNode(u"Translation", translation)}};
  Node root = BinaryNode(u"VS_VERSION_INFO", fixed);
  root.children = {strings, variables};

  std::vector<uint8_t> resource;
  Append(root, resource);
  return resource;
}

}  // namespace modules
