// The remote-assistance library as the program sees it: the password transformation and the session abort,
// each call recorded without its secret.

#include "suite/zra/ZraExports.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "crt/Format.h"
#include "suite/zra/ZraTransform.h"

namespace {

constexpr DWORD kInvalidParameter = 87;
constexpr DWORD kInsufficientBuffer = 122;

std::mutex journalLock;
std::string journal;

void Record(const std::string& line) {
  const std::lock_guard lock(journalLock);
  journal += line + "\n";
}

DWORD Transform(LPWSTR output, DWORD size, LPCWSTR text, DWORD length) {
  if (output == nullptr || text == nullptr || size == 0) {
    return kInvalidParameter;
  }
  std::u16string stored = zra::TransformPassword(std::u16string_view(text, length));
  if (stored.size() + 1 > size) {
    std::fill(stored.begin(), stored.end(), u'\0');
    return kInsufficientBuffer;
  }
  std::copy(stored.begin(), stored.end(), output);
  output[stored.size()] = u'\0';
  std::fill(stored.begin(), stored.end(), u'\0');
  return 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) DWORD ZRADllTransformString(LPWSTR output, DWORD size, LPCWSTR text,
                                                                   DWORD length) {
  const DWORD status = Transform(output, size, text, length);
  Record(crt::FormatA("ZRADllTransformString(***, %u) -> %u", length, status));
  return status;
}

__attribute__((visibility("default"))) void ZRADllAbortSession() { Record("ZRADllAbortSession()"); }

__attribute__((visibility("default"))) uint32_t ZRADllJournal(char* buffer, uint32_t size) {
  const std::lock_guard lock(journalLock);
  const auto needed = static_cast<uint32_t>(journal.size() + 1);
  if (buffer != nullptr && size >= needed) {
    std::memcpy(buffer, journal.c_str(), needed);
  }
  return needed;
}

}  // extern "C"
