#pragma once

// The editions of IZemroCore::GetEdition and which of them are sold to consumers: only those are made the
// welcome page, the offers and usage tracking.

#include <cstdint>

inline constexpr int32_t kEditionStarter = 1;
inline constexpr int32_t kEditionAdvanced = 2;
inline constexpr int32_t kEditionComplete = 3;
inline constexpr int32_t kEditionSummit = 12;
inline constexpr int32_t kEditionWorkplace = 14;

inline bool IsConsumerEdition(int32_t edition) {
  return edition == kEditionStarter || edition == kEditionAdvanced || edition == kEditionComplete ||
         edition == kEditionSummit;
}
