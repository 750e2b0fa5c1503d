/*
 * Guards one command list with a lock for both adding and reading, and hands it out as a copy,
 * which later commands do not change.
 */
#include "notify/CUiExtensionEventsPoller.h"

#include "crt/ErrorCodes.h"

namespace {

// A string must not be constructed from a null pointer.
std::u16string TextOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

bool CUiExtensionEventsPoller::Start(IZemroCore* core) { return core != nullptr && core->OpenUiExtensions(0) == 0; }

DWORD CUiExtensionEventsPoller::RunCommandAsync(LPCWSTR method, LPCWSTR argument) {
  std::lock_guard guard(lock_);
  commands_.emplace_back(TextOf(method), TextOf(argument));
  return ERROR_SUCCESS;
}

std::vector<std::pair<std::u16string, std::u16string>> CUiExtensionEventsPoller::HandedCommands() const {
  std::lock_guard guard(lock_);
  return commands_;
}
