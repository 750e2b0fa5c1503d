/*
 * Reads and writes INI-style profile files through the private profile calls. A file's bytes are
 * decoded into lines, sections and keys are found by scanning those lines, and a write changes
 * them and encodes the whole text again. Lines that are not touched keep their text, including
 * comments and blank lines. Reading takes the document's shared lock and writing runs its decode,
 * change and encode steps under the exclusive one, so concurrent writers do not lose each other's
 * changes.
 */
#include "fs/Profile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crt/CaseFold.h"
#include "crt/CodePages.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/LockedDocument.h"

namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr char16_t kBlanks[] = u" \t";

// A profile file as lines of text, with the encoding it is written back in.
struct Profile {
  // Set when the file began with the UTF-16 mark. An empty or new file leaves it false and is
  // therefore written in the ANSI code page.
  bool utf16 = false;
  std::vector<std::u16string> lines;
};

std::u16string_view Trimmed(std::u16string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// One UTF-16 unit per byte is enough room, since no ANSI character takes more units than bytes;
// the text is then cut to the size really used.
std::u16string FromAnsi(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');
  const int size = bytes.empty() ? 0
                                 : MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                       text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(size, 0)));
  return text;
}

// Converts twice, first to learn the size and then to fill it. Empty text returns early because
// the conversion call rejects a length of zero.
std::string ToAnsi(std::u16string_view text) {
  if (text.empty()) {
    return {};
  }
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

Profile Decode(std::string_view bytes) {
  Profile profile;
  std::u16string text;
  if (bytes.starts_with(kUtf16Mark)) {
    profile.utf16 = true;
    bytes.remove_prefix(kUtf16Mark.size());
    // The division drops an odd last byte, so the loop below cannot read past the end.
    text.resize(bytes.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
      // The casts to uint8_t stop bytes from 0x80 up being sign-extended and spoiling the other
      // half of the unit.
      text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
  } else {
    text = FromAnsi(bytes);
  }
  for (size_t start = 0; start < text.size();) {
    // The last line may lack a line feed; the minimum then turns npos into the end of the text. A
    // final line feed adds no empty line: a\n gives just one line, a.
    const size_t end = std::min(text.find(u'\n', start), text.size());
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') {
      line.pop_back();
    }
    profile.lines.push_back(std::move(line));
    start = end + 1;
  }
  return profile;
}

// Each line ends in CR LF whatever it had before, so a file with bare line feeds is converted by
// its first write.
std::string Encode(const Profile& profile) {
  std::u16string text;
  for (const std::u16string& line : profile.lines) {
    text.append(line).append(u"\r\n");
  }
  if (!profile.utf16) {
    return ToAnsi(text);
  }
  std::string bytes(kUtf16Mark);
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Takes the text between the opening bracket and the first closing one and ignores what follows: [
// Main ] x gives Main. The view points into the line and is valid only as long as that line is. An
// empty name still counts as a header.
std::optional<std::u16string_view> SectionName(std::u16string_view line) {
  const std::u16string_view text = Trimmed(line);
  if (!text.starts_with(u'[')) {
    return std::nullopt;
  }
  const size_t close = text.find(u']');
  if (close == std::u16string_view::npos) {
    return std::nullopt;
  }
  return Trimmed(text.substr(1, close - 1));
}

// A header may contain an equals sign, as in [a=b], so headers are ruled out before the line
// counts as a key.
std::optional<std::u16string_view> KeyName(std::u16string_view line) {
  const size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos || SectionName(line)) {
    return std::nullopt;
  }
  return Trimmed(line.substr(0, equals));
}

// The lines [begin, end) of a section's body, or nothing when the section is missing.
struct SectionBody {
  // Indexes into Profile::lines; inserting or erasing lines makes them stale.
  size_t header;
  size_t begin;
  size_t end;
};

// The first section with the name wins, ignoring ASCII case; a later duplicate is never reached.
std::optional<SectionBody> FindSection(const Profile& profile, std::u16string_view name) {
  for (size_t i = 0; i < profile.lines.size(); ++i) {
    const auto header = SectionName(profile.lines[i]);
    if (!header || !crt::EqualsIgnoreAsciiCase(*header, name)) {
      continue;
    }
    size_t end = i + 1;
    while (end < profile.lines.size() && !SectionName(profile.lines[end])) {
      ++end;
    }
    return SectionBody{i, i + 1, end};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const Profile& profile, const SectionBody& body, std::u16string_view name) {
  for (size_t i = body.begin; i < body.end; ++i) {
    const auto key = KeyName(profile.lines[i]);
    if (key && crt::EqualsIgnoreAsciiCase(*key, name)) {
      return i;
    }
  }
  return std::nullopt;
}

// A null key removes the whole section with its header, and a null value removes the key's line.
// Removing something that is missing changes nothing and is no error.
void Apply(Profile& profile, LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  const std::optional<SectionBody> body = FindSection(profile, section);
  auto& lines = profile.lines;
  if (key == nullptr) {
    if (body) {
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(body->header),
                  lines.begin() + static_cast<ptrdiff_t>(body->end));
    }
    return;
  }
  const std::optional<size_t> line = body ? FindKey(profile, *body, key) : std::nullopt;
  if (value == nullptr) {
    if (line) {
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(*line));
    }
    return;
  }
  const std::u16string entry = std::u16string(key) + u"=" + value;
  if (line) {
    // Replaced in place, so the key keeps its position but takes the caller's spelling.
    lines[*line] = entry;
  } else if (body) {
    // Steps back over blank lines so that the entry joins the section's text and the gap before
    // the next header stays. With the header at 0, a=1 at 1 and an empty line at 2, end is 3 and
    // the entry goes in at 2.
    size_t after = body->end;
    while (after > body->begin && Trimmed(lines[after - 1]).empty()) {
      --after;
    }
    lines.insert(lines.begin() + static_cast<ptrdiff_t>(after), entry);
  } else {
    lines.push_back(u"[" + std::u16string(section) + u"]");
    lines.push_back(entry);
  }
}

DWORD CopyValue(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) {
    return 0;
  }
  // One place is kept for the terminator: hello with a size of 4 is cut to hel and answers 3.
  const size_t copied = std::min<size_t>(text.size(), size - 1);
  // An empty view may have no data pointer: copy_n takes that, memcpy may not.
  std::copy_n(text.data(), copied, buffer);
  buffer[copied] = u'\0';
  return static_cast<DWORD>(copied);
}

// Names, each terminated, then one more zero; a list that does not fit ends where it was cut.
DWORD CopyList(const std::vector<std::u16string_view>& names, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size < 2) {
    return 0;
  }
  std::u16string list;
  for (const auto name : names) {
    list.append(name).push_back(u'\0');
  }
  // The list already holds one zero per name, so only the closing one is added. The names ab and c
  // make 5 units, need a size of 6 and answer 5; with a size of 4, ab and two zeros are written
  // and the answer is 2.
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size() * sizeof(char16_t));
    buffer[list.size()] = u'\0';
    return static_cast<DWORD>(list.size());
  }
  std::memcpy(buffer, list.data(), (size - 2) * sizeof(char16_t));
  buffer[size - 2] = u'\0';
  buffer[size - 1] = u'\0';
  return size - 2;
}

}  // namespace

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (section == nullptr || fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool written = fs::ReplaceLockedDocument(fileName, [&](const std::string& current) {
    Profile profile = Decode(current);
    Apply(profile, section, key, value);
    return std::optional(Encode(profile));
  });
  if (written) {
    SetLastError(ERROR_SUCCESS);
  }
  return written ? TRUE : FALSE;
}

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
  // A null name or an unreadable file is treated as an empty profile, so callers get the default
  // or an empty list.
  const std::optional<std::string> bytes = fileName == nullptr ? std::nullopt : fs::ReadLockedDocument(fileName);
  const Profile profile = bytes ? Decode(*bytes) : Profile{};
  if (section == nullptr) {
    std::vector<std::u16string_view> names;
    for (const auto& line : profile.lines) {
      if (const auto name = SectionName(line)) {
        names.push_back(*name);
      }
    }
    return CopyList(names, buffer, size);
  }
  const std::optional<SectionBody> body = FindSection(profile, section);
  if (key == nullptr) {
    std::vector<std::u16string_view> names;
    for (size_t i = body ? body->begin : 0; body && i < body->end; ++i) {
      if (const auto name = KeyName(profile.lines[i])) {
        names.push_back(*name);
      }
    }
    return CopyList(names, buffer, size);
  }
  const std::optional<size_t> line = body ? FindKey(profile, *body, key) : std::nullopt;
  if (line) {
    const std::u16string_view text = profile.lines[*line];
    // FindKey returns only lines with an equals sign, so the search succeeds. The first one splits
    // the line: a = b = c gives b = c.
    return CopyValue(Trimmed(text.substr(text.find(u'=') + 1)), buffer, size);
  }
  std::u16string_view fallback = defaultValue == nullptr ? u"" : defaultValue;
  // The default loses only its trailing blanks. When it is all blanks, npos + 1 wraps to 0 and
  // leaves an empty text.
  fallback = fallback.substr(0, fallback.find_last_not_of(kBlanks) + 1);
  return CopyValue(fallback, buffer, size);
}
