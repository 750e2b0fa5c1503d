/*
 * Serves reads, writes and resets of two metrics records, the current one and the profile one,
 * from one shared state behind a mutex. A get copies out the current record; a set replaces it
 * and, with SPIF_UPDATEINIFILE, the profile record too.
 */
#include "win32/MinimizedMetrics.h"

#include <mutex>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/ModuleObject.h"

namespace win32 {
namespace {

constexpr MINIMIZEDMETRICS kDefaultMetrics{sizeof(MINIMIZEDMETRICS), 160, 0, 0, ARW_BOTTOMLEFT};

struct MetricsState {
  std::mutex lock;
  MINIMIZEDMETRICS current = kDefaultMetrics;
  MINIMIZEDMETRICS profile = kDefaultMetrics;
};

MetricsState& State() {
  static auto* state = crt::NewModuleObject<MetricsState>();
  return *state;
}

}  // namespace

MINIMIZEDMETRICS CurrentMinimizedMetrics() {
  std::lock_guard guard(State().lock);
  return State().current;
}

MINIMIZEDMETRICS ProfileMinimizedMetrics() {
  std::lock_guard guard(State().lock);
  return State().profile;
}

void ResetMinimizedMetrics() {
  std::lock_guard guard(State().lock);
  State().current = kDefaultMetrics;
  State().profile = kDefaultMetrics;
}

namespace detail {

BOOL MinimizedMetricsRequest(UINT action, MINIMIZEDMETRICS* metrics, UINT winIni) {
  // cbSize must be filled in even for a get; a refused request changes neither record.
  if (metrics == nullptr || metrics->cbSize != sizeof(MINIMIZEDMETRICS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(State().lock);
  // An action other than the get is handled as a set.
  if (action == SPI_GETMINIMIZEDMETRICS) {
    *metrics = State().current;
    return TRUE;
  }
  State().current = *metrics;
  if ((winIni & SPIF_UPDATEINIFILE) != 0) {
    State().profile = *metrics;
  }
  return TRUE;
}

}  // namespace detail

}  // namespace win32
