/*
 * Converts shortcut fields to and from a text with one `Key=value` line for each field under a
 * fixed header, and keeps that text on disk. Text values are stored as UTF-8 with percent signs
 * and line breaks escaped, so a value cannot spill out of its line. Saving writes a temporary file
 * beside the target and renames it into place, so a reader finds either the old shortcut or the
 * new one. FormatShellLink and SetField must agree on the key names, because an unknown key is
 * dropped without an error.
 */
#include "ShellLinkFile.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/UniqueFd.h"
#include "machine/WindowsPath.h"

namespace shell {

namespace {

constexpr std::string_view kHeader = "[ZmShellLink]";

std::string Escape(std::u16string_view value) {
  std::string escaped;
  for (char c : crt::Utf16ToUtf8(value)) {
    // The escape sign is itself escaped, so a literal "%0A" in a value becomes "%250A" and comes
    // back unchanged.
    if (c == '%') {
      escaped += "%25";
    } else if (c == '\r') {
      escaped += "%0D";
    } else if (c == '\n') {
      escaped += "%0A";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::u16string Unescape(std::string_view value) {
  std::string plain;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size()) {
      unsigned code = 0;
      const auto read = std::from_chars(value.data() + i + 1, value.data() + i + 3, code, 16);
      // Both characters must be hex digits: in "%4g" reading stops after the 4, and the text is
      // kept as it stands. Bytes are gathered first and decoded as UTF-8 at the end, since several
      // escapes may spell one character.
      if (read.ec == std::errc() && read.ptr == value.data() + i + 3) {
        plain += static_cast<char>(code);
        i += 2;
        continue;
      }
    }
    plain += value[i];
  }
  return crt::Utf8ToUtf16(plain);
}

// Reads a leading number and ignores what follows it, so "7x" gives 7. Text without one, or a
// number out of range such as 70000 for a WORD, gives the fallback.
template <typename Number>
Number NumberOr(std::string_view text, Number fallback) {
  Number number = fallback;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), number);
  return read.ec == std::errc() ? number : fallback;
}

void SetField(ShellLinkFields& fields, std::string_view key, std::string_view value) {
  if (key == "Target") {
    fields.target = Unescape(value);
  }
  if (key == "Arguments") {
    fields.arguments = Unescape(value);
  }
  if (key == "WorkingDirectory") {
    fields.workingDirectory = Unescape(value);
  }
  if (key == "IconLocation") {
    fields.iconPath = Unescape(value);
  }
  if (key == "IconIndex") {
    fields.iconIndex = NumberOr(value, 0);
  }
  if (key == "Description") {
    fields.description = Unescape(value);
  }
  if (key == "Hotkey") {
    fields.hotkey = NumberOr<WORD>(value, 0);
  }
  if (key == "ShowCommand") {
    fields.showCommand = NumberOr(value, 1);
  }
}

DWORD ErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
      return ERROR_DISK_FULL;
    default:
      return ERROR_WRITE_FAULT;
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (step < 0 && errno == EINTR) {
      continue;
    }
    // A write of zero bytes counts as a failure too; otherwise the loop could spin without
    // progress.
    if (step <= 0) {
      return false;
    }
    written += static_cast<size_t>(step);
  }
  return true;
}

}  // namespace

std::string FormatShellLink(const ShellLinkFields& fields) {
  std::string text(kHeader);
  text += "\nTarget=" + Escape(fields.target);
  text += "\nArguments=" + Escape(fields.arguments);
  text += "\nWorkingDirectory=" + Escape(fields.workingDirectory);
  text += "\nIconLocation=" + Escape(fields.iconPath);
  text += "\nIconIndex=" + std::to_string(fields.iconIndex);
  text += "\nDescription=" + Escape(fields.description);
  text += "\nHotkey=" + std::to_string(fields.hotkey);
  text += "\nShowCommand=" + std::to_string(fields.showCommand);
  return text + "\n";
}

std::optional<ShellLinkFields> ParseShellLink(std::string_view text) {
  std::istringstream lines{std::string(text)};
  std::string line;
  // The header must match to the byte: with CRLF line ends a '\r' stays on the line and the text
  // is refused.
  if (!std::getline(lines, line) || line != kHeader) {
    return std::nullopt;
  }
  // Keys that are absent keep these defaults, and a repeated key takes its last value.
  ShellLinkFields fields;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      continue;
    }
    // Splits at the first '=', so "Arguments=--x=1" yields "--x=1". The views point into `line`
    // and hold only until the next getline.
    SetField(fields, std::string_view(line).substr(0, equals), std::string_view(line).substr(equals + 1));
  }
  return fields;
}

DWORD SaveShellLinkFile(std::u16string_view windowsPath, const ShellLinkFields& fields) {
  std::filesystem::path file;
  const DWORD mapped = machine::MapWindowsPath(windowsPath, file);
  if (mapped != ERROR_SUCCESS) {
    return mapped;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(file.parent_path(), error)) {
    return ERROR_PATH_NOT_FOUND;
  }
  // Kept in the target's folder because rename replaces a file atomically only within one file
  // system.
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    machine::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.IsValid()) {
      return ErrorOf(errno);
    }
    // The data is synced before the rename, so that the final name is not given to contents still
    // waiting to be written.
    if (!WriteAll(fd.Get(), FormatShellLink(fields)) || ::fsync(fd.Get()) != 0) {
      // Taken before the unlink, which may overwrite errno.
      const DWORD failure = ErrorOf(errno);
      ::unlink(temporary.c_str());
      return failure;
    }
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const DWORD failure = ErrorOf(errno);
    ::unlink(temporary.c_str());
    return failure;
  }
  return ERROR_SUCCESS;
}

DWORD LoadShellLinkFile(std::u16string_view windowsPath, ShellLinkFields& fields) {
  std::filesystem::path file;
  const DWORD mapped = machine::MapWindowsPath(windowsPath, file);
  if (mapped != ERROR_SUCCESS) {
    return mapped;
  }
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    return std::filesystem::exists(file.parent_path()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  }
  std::ostringstream text;
  text << stream.rdbuf();
  const auto parsed = ParseShellLink(text.str());
  if (!parsed) {
    return ERROR_BAD_FORMAT;
  }
  // Assigned only after a successful parse, so the caller's fields stay untouched on failure.
  fields = *parsed;
  return ERROR_SUCCESS;
}

}  // namespace shell
