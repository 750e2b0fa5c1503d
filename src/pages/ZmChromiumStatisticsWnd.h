#pragma once

// The statistics dialog's web-content window. It keeps the shields' last-scanned history for the charts'
// page: eight entries, empty until the page first asks for them.

#include <array>
#include <cstddef>

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"

class ZmChromiumStatisticsWnd : public ZmChromiumWnd {
 public:
  static constexpr size_t kShieldHistoryEntries = 8;
  static constexpr size_t kShieldHistoryEntryBytes = 560;
  using ShieldScanHistory = std::array<std::array<BYTE, kShieldHistoryEntryBytes>, kShieldHistoryEntries>;

  explicit ZmChromiumStatisticsWnd(const CefWindowParams& params);
  ~ZmChromiumStatisticsWnd() override;

  const ShieldScanHistory& GetShieldScanHistory() const { return shieldScanHistory_; }

 private:
  ShieldScanHistory shieldScanHistory_{};
};
