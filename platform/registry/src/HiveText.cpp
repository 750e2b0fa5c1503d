/*
 * Turns a tree of keys into hive text and back. SerializeHive walks the tree depth first and
 * writes each key as a bracketed full path followed by its values, one per line. ParseHive goes
 * line by line, adds the keys the sections name and sets each value under the current one. Value
 * data takes the first form that fits: quoted text, a dword number, or hex bytes with their type.
 * The first line that cannot be read ends the parse with nullopt, so a caller gets a whole tree or
 * none.
 */
#include "HiveText.h"

#include <cstdio>

#include "crt/Utf.h"
#include "registry/Registry.h"

namespace registry {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Line breaks must be escaped because ParseHive splits the text at each newline before it looks at
// quotes. Other control bytes become two hex digits, 0x07 giving \x07, while the bytes of
// multi-byte UTF-8 characters pass unchanged.
void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  for (char character : crt::Utf16ToUtf8(text)) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the control test below,
    // so the comparison and the shifts use the unsigned value.
    const auto byte = static_cast<unsigned char>(character);
    switch (character) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          out += kHexDigits[byte >> 4];
          out += kHexDigits[byte & 0xF];
        } else {
          out += character;
        }
    }
  }
  out += '"';
}

void AppendHexBytes(std::string& out, const std::vector<BYTE>& data) {
  for (size_t index = 0; index < data.size(); ++index) {
    if (index > 0) {
      out += ',';
    }
    out += kHexDigits[data[index] >> 4];
    out += kHexDigits[data[index] & 0xF];
  }
}

// The low byte comes first: 41 00 gives u'A'. An odd last byte would be dropped, but PlainText has
// refused odd sizes before it calls this.
std::u16string BytesToUnits(const std::vector<BYTE>& data) {
  std::u16string units(data.size() / 2, u'\0');
  for (size_t index = 0; index < units.size(); ++index) {
    units[index] = static_cast<char16_t>(data[2 * index] | (data[2 * index + 1] << 8));
  }
  return units;
}

// The text a REG_SZ holds when its bytes are exactly one NUL-terminated text that survives UTF-8.
std::optional<std::u16string> PlainText(const RegistryValue& value) {
  // Two bytes are the least, the terminator alone, which stands for an empty text. The size check
  // also ensures that back() below has a unit to look at.
  if (value.type != REG_SZ || value.data.size() % 2 != 0 || value.data.size() < 2) {
    return std::nullopt;
  }
  std::u16string units = BytesToUnits(value.data);
  if (units.back() != u'\0') {
    return std::nullopt;
  }
  units.pop_back();
  // A further NUL means more than one text, and units that change on the way through UTF-8 could
  // not be restored from a quoted string. Both cases fall to the hex form in AppendValueData.
  if (units.find(u'\0') != std::u16string::npos || crt::Utf8ToUtf16(crt::Utf16ToUtf8(units)) != units) {
    return std::nullopt;
  }
  return units;
}

void AppendValueData(std::string& out, const RegistryValue& value) {
  if (auto text = PlainText(value)) {
    AppendQuoted(out, *text);
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    char digits[9];
    // Stored low byte first and written as a number: 78 56 34 12 gives dword:12345678. The top
    // byte is widened to DWORD before the shift so that it does not reach the sign bit of an int.
    const DWORD number =
        value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) | (static_cast<DWORD>(value.data[3]) << 24);
    std::snprintf(digits, sizeof digits, "%08x", number);
    out += "dword:";
    out += digits;
  } else {
    // Also takes values whose bytes do not fit their type: a REG_DWORD of the three bytes 01 02 03
    // becomes hex(4):01,02,03, so neither type nor size is lost.
    if (value.type == REG_BINARY) {
      out += "hex:";
    } else {
      char type[16];
      std::snprintf(type, sizeof type, "hex(%x):", value.type);
      out += type;
    }
    AppendHexBytes(out, value.data);
  }
}

void AppendKey(std::string& out, const HiveKey& key, const std::u16string& path) {
  // The root has an empty path and gets a header, [], only when it holds values, since ParseHive
  // refuses a value before the first section. Other keys get one even without values, or an empty
  // key would vanish from the text.
  if (!path.empty() || !key.Values().empty()) {
    out += '[';
    out += crt::Utf16ToUtf8(path);
    out += "]\n";
  }
  for (const RegistryValue& value : key.Values()) {
    if (value.name.empty()) {
      out += '@';
    } else {
      AppendQuoted(out, value.name);
    }
    out += '=';
    AppendValueData(out, value);
    out += '\n';
  }
  if (!path.empty() || !key.Values().empty()) {
    out += '\n';
  }
  for (const HiveKey& subkey : key.Subkeys()) {
    AppendKey(out, subkey, path.empty() ? subkey.Name() : path + u'\\' + subkey.Name());
  }
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') {
    return digit - '0';
  }
  if (digit >= 'a' && digit <= 'f') {
    return digit - 'a' + 10;
  }
  if (digit >= 'A' && digit <= 'F') {
    return digit - 'A' + 10;
  }
  return -1;
}

// Reads the text of a quoted string starting at `position` (on the opening quote) and moves past it.
std::optional<std::u16string> ReadQuoted(std::string_view line, size_t& position) {
  if (position >= line.size() || line[position] != '"') {
    return std::nullopt;
  }
  std::string text;
  for (++position; position < line.size(); ++position) {
    const char character = line[position];
    if (character == '"') {
      ++position;
      // Decoded only once the string is complete, because one character may be spread over several
      // bytes. The position is now just past the closing quote, where the callers check what
      // follows.
      return crt::Utf8ToUtf16(text);
    }
    if (character != '\\') {
      text += character;
      continue;
    }
    if (++position >= line.size()) {
      return std::nullopt;
    }
    switch (line[position]) {
      case '\\':
        text += '\\';
        break;
      case '"':
        text += '"';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      case 'x': {
        // The position is on the x, and both digits must lie inside the line. \x1f appends the
        // byte 0x1F; the step of 2 below ends on the last digit and the loop moves past it.
        const int high = position + 2 < line.size() ? HexValue(line[position + 1]) : -1;
        const int low = position + 2 < line.size() ? HexValue(line[position + 2]) : -1;
        if (high < 0 || low < 0) {
          return std::nullopt;
        }
        text += static_cast<char>(high * 16 + low);
        position += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // The line ended before a closing quote.
  return std::nullopt;
}

// Takes pairs of digits with single commas between them: "01,ab" gives the bytes 0x01 and 0xAB,
// and an empty text gives no bytes. "0", "0102" and "01," are refused.
std::optional<std::vector<BYTE>> ParseHexBytes(std::string_view text) {
  std::vector<BYTE> bytes;
  size_t position = 0;
  while (position < text.size()) {
    if (position + 2 > text.size()) {
      return std::nullopt;
    }
    const int high = HexValue(text[position]);
    const int low = HexValue(text[position + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<BYTE>(high * 16 + low));
    position += 2;
    if (position < text.size()) {
      if (text[position] != ',' || position + 1 == text.size()) {
        return std::nullopt;
      }
      ++position;
    }
  }
  return bytes;
}

// The callers allow 8 digits, exactly the 32 bits of a DWORD; a larger maxDigits would let the top
// digits be shifted out unnoticed.
std::optional<DWORD> ParseHexNumber(std::string_view digits, size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) {
    return std::nullopt;
  }
  DWORD number = 0;
  for (char digit : digits) {
    const int value = HexValue(digit);
    if (value < 0) {
      return std::nullopt;
    }
    number = number * 16 + static_cast<DWORD>(value);
  }
  return number;
}

// The reverse of PlainText: low byte first, with the terminator added back, so "A" gives 41 00 00
// 00.
std::vector<BYTE> TextToBytes(const std::u16string& text) {
  std::vector<BYTE> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

std::optional<RegistryValue> ParseValueData(std::string_view data) {
  RegistryValue value;
  if (data.starts_with('"')) {
    size_t position = 0;
    auto text = ReadQuoted(data, position);
    // Anything left after the closing quote makes the whole value unreadable.
    if (!text || position != data.size()) {
      return std::nullopt;
    }
    value.type = REG_SZ;
    value.data = TextToBytes(*text);
    return value;
  }
  if (data.starts_with("dword:")) {
    // Fewer than 8 digits are accepted too: dword:1 gives the bytes 01 00 00 00.
    auto number = ParseHexNumber(data.substr(6), 8);
    if (!number) {
      return std::nullopt;
    }
    value.type = REG_DWORD;
    value.data = {static_cast<BYTE>(*number), static_cast<BYTE>(*number >> 8), static_cast<BYTE>(*number >> 16),
                  static_cast<BYTE>(*number >> 24)};
    return value;
  }
  std::string_view bytes;
  if (data.starts_with("hex:")) {
    value.type = REG_BINARY;
    bytes = data.substr(4);
  } else if (data.starts_with("hex(")) {
    // In hex(7):61,00 the closing mark is found at 5, so the type is the one digit from 4 and the
    // bytes start at 7.
    const size_t close = data.find("):");
    auto type = close == std::string_view::npos ? std::nullopt : ParseHexNumber(data.substr(4, close - 4), 8);
    if (!type) {
      return std::nullopt;
    }
    value.type = *type;
    bytes = data.substr(close + 2);
  } else {
    return std::nullopt;
  }
  auto parsed = ParseHexBytes(bytes);
  if (!parsed) {
    return std::nullopt;
  }
  value.data = std::move(*parsed);
  return value;
}

std::optional<RegistryValue> ParseValueLine(std::string_view line) {
  size_t position = 0;
  std::u16string name;
  if (line.starts_with('@')) {
    position = 1;
  } else {
    auto quoted = ReadQuoted(line, position);
    // A value without a name is written only as @, so a quoted empty name is refused.
    if (!quoted || quoted->empty()) {
      return std::nullopt;
    }
    name = std::move(*quoted);
  }
  if (position >= line.size() || line[position] != '=') {
    return std::nullopt;
  }
  auto value = ParseValueData(line.substr(position + 1));
  if (value) {
    value->name = std::move(name);
  }
  return value;
}

// Creates the keys missing along the path and reuses those present, so a section that appears
// twice adds to the same key. An empty path answers the root.
HiveKey& AddKeyPath(HiveKey& root, std::u16string_view path) {
  HiveKey* key = &root;
  bool created = false;
  for (const std::u16string& part : SplitKeyPath(path)) {
    key = &key->AddSubkey(part, created);
  }
  return *key;
}

// Lets files with CRLF line ends parse. Blanks inside a quoted text are not touched, since the
// closing quote comes after them.
std::string_view StripLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace

std::string SerializeHive(const HiveKey& root) {
  // Begins with a semicolon, so ParseHive skips it as a comment line.
  std::string out = "; registry hive of the machine prefix\n\n";
  AppendKey(out, root, {});
  return out;
}

std::optional<HiveKey> ParseHive(std::string_view text) {
  HiveKey root;
  // Sections are resolved again for each value so that a later section cannot invalidate the pointer.
  std::u16string currentPath;
  bool inSection = false;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) {
      lineEnd = text.size();
    }
    const std::string_view line = StripLineEnd(text.substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
    if (line.empty() || line.starts_with(';')) {
      continue;
    }
    if (line.starts_with('[')) {
      // A lone [ fails here too, so the length taken below, size - 2, cannot go under zero.
      if (!line.ends_with(']')) {
        return std::nullopt;
      }
      currentPath = crt::Utf8ToUtf16(line.substr(1, line.size() - 2));
      // Added at once, so a section with no values under it still leaves its key in the tree.
      AddKeyPath(root, currentPath);
      inSection = true;
      continue;
    }
    auto value = ParseValueLine(line);
    // Refuses a value line that comes before any section as well as one that does not parse.
    if (!inSection || !value) {
      return std::nullopt;
    }
    // When a name is repeated in a key, SetValue replaces the data, so the later line wins.
    AddKeyPath(root, currentPath).SetValue(std::move(*value));
  }
  return root;
}

}  // namespace registry
