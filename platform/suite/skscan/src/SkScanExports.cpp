// The display-device library as the program sees it: the recycle bin's two requests, each recorded with its
// values; the stand-in's bin is always empty, so both answer success.

#include "suite/skscan/SkScanExports.h"

#include <cstring>
#include <mutex>
#include <string>

#include "crt/Format.h"

namespace {

constexpr DWORD kInvalidParameter = 87;

std::mutex journalLock;
std::string journal;

DWORD Record(const std::string& line, DWORD status) {
  const std::lock_guard lock(journalLock);
  journal += crt::FormatA("%s -> %u\n", line.c_str(), status);
  return status;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) DWORD sk_recycleBinInfo(DWORD value1, DWORD value2) {
  return Record(crt::FormatA("sk_recycleBinInfo(%u, %u)", value1, value2), 0);
}

__attribute__((visibility("default"))) DWORD sk_recycleBinEmpty(const DWORD* values) {
  if (values == nullptr) {
    return Record("sk_recycleBinEmpty(null)", kInvalidParameter);
  }
  return Record(crt::FormatA("sk_recycleBinEmpty(%u, %u)", values[0], values[1]), 0);
}

__attribute__((visibility("default"))) uint32_t sk_journal(char* buffer, uint32_t size) {
  const std::lock_guard lock(journalLock);
  const auto needed = static_cast<uint32_t>(journal.size() + 1);
  if (buffer != nullptr && size >= needed) {
    std::memcpy(buffer, journal.c_str(), needed);
  }
  return needed;
}

}  // extern "C"
