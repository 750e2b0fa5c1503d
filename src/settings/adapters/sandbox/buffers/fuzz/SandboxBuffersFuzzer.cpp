/*
 * Feeds the same bytes to all four list readers and checks that building and reading again changes
 * nothing. Entries are compared, not bytes, because data after the closing entry is not carried
 * over.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

namespace {

template <typename Entries>
void RequireSame(const Entries& first, const Entries& second) {
  if (first != second) {
    // A trap ends the process, which the fuzzer records as a crash.
    __builtin_trap();
  }
}

}  // namespace

// Reads any bytes as each of the four lists; what was read, written again, must read back the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const BYTE> bytes(data, size);
  const auto virt = sandbox::ReadVirtEntries(bytes);
  RequireSame(sandbox::ReadVirtEntries(sandbox::BuildVirtEntries(virt)), virt);
  const auto texts = sandbox::ReadTextList(bytes);
  RequireSame(sandbox::ReadTextList(sandbox::BuildTextList(texts)), texts);
  const auto processes = sandbox::ReadProcessEntries(bytes);
  RequireSame(sandbox::ReadProcessEntries(sandbox::BuildProcessEntries(processes)), processes);
  const auto privacy = sandbox::ReadPrivacyRecords(bytes);
  // An id filling all 64 units can be read but not built, so that input skips the comparison.
  if (const auto rebuilt = sandbox::BuildPrivacyRecords(privacy)) {
    RequireSame(sandbox::ReadPrivacyRecords(*rebuilt), privacy);
  }
  return 0;
}
