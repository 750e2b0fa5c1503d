#pragma once

// The record IZemroProvider::GetState fills. Callers zero it before the call; only its first word, the
// shield's state, is read here, the rest stays opaque.

#include <cstddef>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroProvider.h"

inline constexpr size_t kProviderStateRecordSize = 1068;

struct ProviderStateRecord {
  DWORD state;
  BYTE unnamed[kProviderStateRecordSize - sizeof(DWORD)];
};
static_assert(sizeof(ProviderStateRecord) == kProviderStateRecordSize);

// The provider's state word; 0 when there is no provider or its query fails.
inline DWORD QueryFirstStatusWord(IZemroProvider* provider) {
  ProviderStateRecord record{};
  return provider != nullptr && provider->GetState(&record) == 0 ? record.state : 0;
}
