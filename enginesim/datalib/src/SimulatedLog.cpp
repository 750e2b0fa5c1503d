#include "SimulatedLog.h"

#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

std::string HandleText(HANDLE find) { return std::to_string(reinterpret_cast<uintptr_t>(find)); }

}  // namespace

DWORD SimulatedLog::FindNext(HANDLE find) {
  return engine_.Call("FindNext", HandleText(find), [] { return ERROR_INVALID_HANDLE; });
}

DWORD SimulatedLog::FindClose(HANDLE find) {
  return engine_.Call("FindClose", HandleText(find), [] { return ERROR_INVALID_HANDLE; });
}

DWORD SimulatedLog::GetProviderCounts(LPCWSTR provider, DWORD period, DWORD* scanned, DWORD* detected) {
  std::u16string name = provider == nullptr ? std::u16string() : std::u16string(provider);
  return engine_.Call("GetProviderCounts", crt::Utf16ToUtf8(name) + ", " + std::to_string(period), [&] {
    std::lock_guard guard(lock_);
    auto found = providerCounts_.find(Key(name, period));
    if (found == providerCounts_.end() && !name.empty()) {
      return ERROR_NOT_FOUND;
    }
    ProviderCounts counts = found == providerCounts_.end() ? ProviderCounts() : found->second;
    if (scanned != nullptr) {
      *scanned = counts.scanned;
    }
    if (detected != nullptr) {
      *detected = counts.detected;
    }
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedLog::GetCounter(LPCWSTR name, DWORD period, DWORD* value) {
  if (name == nullptr || value == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return engine_.Call("GetCounter", crt::Utf16ToUtf8(name) + ", " + std::to_string(period), [&] {
    std::lock_guard guard(lock_);
    auto found = counters_.find(Key(name, period));
    if (found == counters_.end()) {
      return ERROR_NOT_FOUND;
    }
    *value = found->second;
    return ERROR_SUCCESS;
  });
}

void SimulatedLog::SetProviderCounts(const std::u16string& provider, DWORD period, DWORD scanned, DWORD detected) {
  std::lock_guard guard(lock_);
  providerCounts_[Key(provider, period)] = {scanned, detected};
}

void SimulatedLog::SetCounter(const std::u16string& name, DWORD period, DWORD value) {
  std::lock_guard guard(lock_);
  counters_[Key(name, period)] = value;
}

}  // namespace enginesim
