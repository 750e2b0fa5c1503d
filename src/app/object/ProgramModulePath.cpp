/*
 * Gets the running program's file path from Windows through a fixed buffer.
 */
#include "app/object/ProgramModulePath.h"

#include <array>

#include "modules/Modules.h"

namespace {

constexpr size_t kLongestModulePath = 1024;

}  // namespace

std::u16string ProgramModulePath() {
  std::array<char16_t, kLongestModulePath> path{};
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A truncated path reports the full buffer size, 1024, and a failure reports 0; both give an
  // empty string.
  return std::u16string(path.data(), length < path.size() ? length : 0);
}
