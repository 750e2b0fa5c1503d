/*
 * Turns INI bytes into a section tree and back. Loading reads the file, decodes it and feeds it
 * line by line into the sections; saving walks the tree, encodes the text and replaces the file.
 * The encoding found while parsing is kept for the next save.
 */
#include "engine/IniFile.h"

#include <algorithm>
#include <optional>
#include <string>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/LockedDocument.h"

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

// Writes a section's own values before its children. The dotted path grows with the depth, so
// child "b" of "a" gets the header [a.b]. A section without values still gets its header.
void AppendSection(std::u16string& text, const std::u16string& path, const IniSection& section) {
  text.append(kLineEnd).append(u"[").append(path).append(u"]").append(kLineEnd);
  for (const auto& [key, value] : section.values()) {
    text.append(key).append(u"=").append(value).append(kLineEnd);
  }
  for (const auto& [name, child] : section.children()) {
    AppendSection(text, path + u"." + name, child);
  }
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

void IniFile::Clear() {
  root_.Clear();
  encoding_ = engine::IniEncoding::kUtf16LittleEndian;
}

void IniFile::Parse(std::string_view bytes) {
  Clear();
  const engine::DecodedIniText decoded = engine::DecodeIniBytes(bytes);
  encoding_ = decoded.encoding;
  const std::u16string_view text = decoded.text;
  // Points into the tree and stays valid while more sections are added, because std::map does not
  // move its elements.
  IniSection* current = nullptr;
  for (size_t start = 0; start < text.size();) {
    // The last line may lack a line feed; find then returns npos, which is cut to the text size.
    const size_t end = std::min(text.find(u'\n', start), text.size());
    std::u16string_view line = text.substr(start, end - start);
    if (line.ends_with(u'\r')) {
      line.remove_suffix(1);
    }
    ParseLine(line, current);
    start = end + 1;
  }
}

void IniFile::ParseLine(std::u16string_view line, IniSection*& current) {
  if (line.empty() || line.front() == u';' || line.front() == u'#') {
    return;
  }
  if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
    // A repeated header returns to the same section, so its later keys join the earlier ones.
    current = &root_.GetSection(line.substr(1, line.size() - 2));
    return;
  }
  const size_t equals = line.find(u'=');
  if (current == nullptr || equals == std::u16string_view::npos) {
    return;
  }
  // Splits at the first equals sign, so "a=b=c" stores "b=c" under "a". Blanks around it are kept,
  // and a repeated key takes the last value.
  current->SetValue(line.substr(0, equals), line.substr(equals + 1));
}

std::optional<std::string> IniFile::Serialize() const {
  if (!engine::IsKnownIniEncoding(encoding_)) {
    return std::nullopt;
  }
  std::u16string text;
  // Root's own values are not written. Parse puts none there, as it drops key lines before the
  // first header.
  for (const auto& [name, section] : root_.children()) {
    AppendSection(text, name, section);
  }
  return engine::EncodeIniText(text, encoding_);
}

bool IniFile::Load(const std::u16string& path) {
  const std::optional<std::string> bytes = fs::ReadLockedDocument(path);
  if (!bytes) {
    return false;
  }
  Parse(*bytes);
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool IniFile::Save(const std::u16string& path) const {
  const std::optional<std::string> bytes = Serialize();
  if (!bytes) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // The callback ignores its argument and returns the bytes made above, so nothing is merged into
  // them.
  if (!fs::ReplaceLockedDocument(path, [&](const std::string&) { return bytes; })) {
    return false;
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}

std::u16string ReadIniValue(const std::u16string& path, std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue) {
  SetLastError(ERROR_SUCCESS);
  IniFile document;
  if (!document.Load(path)) {
    return std::u16string(defaultValue);
  }
  // GetSection may create the section, but only in this temporary document.
  return document.GetSection(section).GetValue(key, defaultValue);
}
