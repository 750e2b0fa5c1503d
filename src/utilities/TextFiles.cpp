/*
 * Reads and writes whole files through handles that close themselves, so an early return leaves
 * nothing to release. ReadTextFile and WriteTextFile map one byte to one character of the same
 * value, while WriteUtf8File encodes; the two formats agree only for characters below 0x80. Both
 * writers build their bytes in memory and pass them to WriteAll in one call.
 */
#include "utilities/TextFiles.h"

#include <algorithm>
#include <array>
#include <string>

#include "crt/Utf.h"
#include "fs/Files.h"
#include "win32/KernelObject.h"
#include "win32/UniqueHandle.h"

namespace {

win32::UniqueHandle Open(LPCWSTR path, DWORD access, DWORD share, DWORD disposition) {
  return win32::UniqueHandle(CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  // A short write counts as failure; empty text writes 0 of 0 bytes and succeeds.
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

// One UTF-16 unit in one to three bytes, surrogates included, as a unit-by-unit conversion writes them.
void AppendUnitAsUtf8(std::string& out, char16_t unit) {
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    // 0x00E9 has 3 above its low six bits and 0x29 in them, giving C3 A9.
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

}  // namespace

bool ReadTextFile(LPCWSTR path, std::u16string& text) {
  win32::UniqueHandle file = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!file) {
    return false;
  }
  std::array<unsigned char, 4096> buffer{};
  DWORD read = 0;
  // A successful read of 0 bytes marks the end of the file.
  while (ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0) {
    text.append(buffer.begin(), buffer.begin() + read);
  }
  return true;
}

bool WriteTextFile(LPCWSTR path, std::u16string_view text) {
  win32::UniqueHandle file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!file) {
    return false;
  }
  const auto firstWide = std::find_if(text.begin(), text.end(), [](char16_t unit) { return unit > 0xFF; });
  const std::string bytes(text.begin(), firstWide);
  // Writing comes first, so the part before a character above 0xFF is stored even though the
  // result is false.
  return WriteAll(file.get(), bytes) && firstWide == text.end();
}

bool WriteUtf8File(LPCWSTR path, std::u16string_view text) {
  win32::UniqueHandle file = Open(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  if (!file) {
    return false;
  }
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t unit : text) {
    AppendUnitAsUtf8(bytes, unit);
  }
  return WriteAll(file.get(), bytes);
}

std::unique_ptr<WCHAR[]> DuplicateString(LPCWSTR text) {
  if (text == nullptr) {
    return nullptr;
  }
  const size_t length = crt::WideLength(text);
  auto copy = std::make_unique<WCHAR[]>(length + 1);
  // length + 1 takes the terminator along.
  std::copy_n(text, length + 1, copy.get());
  return copy;
}
