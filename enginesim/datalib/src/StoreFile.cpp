/*
 * Keeps named sections of key and value texts in memory and mirrors them to a text file. The
 * constructor reads the file once, Get answers from memory, and Set writes the whole file again
 * before it changes the memory. Escaping on write and unescaping on read let names and values hold
 * line breaks and the format's own signs.
 */
#include "StoreFile.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// "%" is escaped too, or a value that really contains "%0A" would come back as a line break.
constexpr std::string_view kAlwaysEscaped = "%\r\n";
// Names also escape the signs Read splits on. Otherwise key "[x" with value "1]" would be written
// as "[x=1]" and read back as a section.
constexpr std::string_view kEscapedInNames = "%\r\n=[]";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// In a name, "a=b" becomes "a%3Db".
std::string Escape(std::string_view text, std::string_view escaped) {
  std::string result;
  for (const char c : text) {
    if (escaped.find(c) == std::string_view::npos) {
      result += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    result += '%';
    result += kHexDigits[byte >> 4];
    result += kHexDigits[byte & 0x0F];
  }
  return result;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it is kept as it stands.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      result += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

bool IgnoreAsciiCaseLess::operator()(const std::string& left, const std::string& right) const {
  return crt::CompareIgnoreAsciiCase(left, right) < 0;
}

StoreFile::StoreFile(std::optional<std::filesystem::path> file) : file_(std::move(file)) { Read(); }

std::optional<std::string> StoreFile::Get(const std::string& section, const std::string& key) const {
  const auto values = sections_.find(section);
  if (values == sections_.end()) return std::nullopt;
  const auto value = values->second.find(key);
  if (value == values->second.end()) return std::nullopt;
  return value->second;
}

DWORD StoreFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  // Works on a copy, so a failed write leaves memory as it was and in step with the file.
  Sections changed = sections_;
  changed[section][key] = value;
  if (!Write(changed)) return ERROR_CANTWRITE;
  sections_ = std::move(changed);
  return ERROR_SUCCESS;
}

void StoreFile::Read() {
  if (!file_) return;
  std::ifstream in(*file_, std::ios::binary);
  std::string line;
  Values* current = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      current = &sections_[Unescape(std::string_view(line).substr(1, line.size() - 2))];
      continue;
    }
    // The first "=" ends the key; later ones belong to the value, which is why values need not
    // escape it.
    const size_t equals = line.find('=');
    // Lines before the first section and lines without "=" are skipped, and the next Set drops
    // them from the file.
    if (current == nullptr || equals == std::string::npos) continue;
    (*current)[Unescape(std::string_view(line).substr(0, equals))] =
        Unescape(std::string_view(line).substr(equals + 1));
  }
}

bool StoreFile::Write(const Sections& sections) const {
  // Without a file the store lives in memory only, and Set still succeeds.
  if (!file_) return true;
  std::ostringstream text;
  for (const auto& [section, values] : sections) {
    text << "[" << Escape(section, kEscapedInNames) << "]\n";
    for (const auto& [key, value] : values) {
      text << Escape(key, kEscapedInNames) << "=" << Escape(value, kAlwaysEscaped) << "\n";
    }
    text << "\n";
  }
  std::error_code error;
  std::filesystem::create_directories(file_->parent_path(), error);
  std::filesystem::path temporary = *file_;
  // Written beside the target and renamed over it, so a failed write leaves the previous file in
  // place.
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
    // Also catches a temporary file that could not be opened, for instance because its folder
    // could not be created.
    if (!out.flush()) return false;
  }
  std::filesystem::rename(temporary, *file_, error);
  return !error;
}

}  // namespace enginesim
