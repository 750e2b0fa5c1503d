#pragma once

// The statistics dialog's web-content window. Its page asks for chart data through the eight statistics
// functions of the script bridge; every other name goes to the common web-content window. It keeps the
// shields' last-scanned history for the charts' page: eight entries, empty until the page first asks for them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"
#include "pages/statistics/StatisticsWebFunctions.h"

class ZmAppContext;

class ZmChromiumStatisticsWnd : public ZmChromiumWnd {
 public:
  static constexpr size_t kShieldHistoryEntries = 8;
  static constexpr size_t kShieldHistoryEntryBytes = 560;
  using ShieldScanHistory = std::array<std::array<BYTE, kShieldHistoryEntryBytes>, kShieldHistoryEntries>;

  ZmChromiumStatisticsWnd(const CefWindowParams& params, ZmAppContext& context);
  ~ZmChromiumStatisticsWnd() override;

  void GetFunctionNames(std::vector<std::u16string>& names) override;
  bool ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                       const CefRefPtr<CefListValue>& results) override;

  // The engine and application the functions read; the context's unless a test sets them.
  void SetSources(StatisticsSources sources) { sources_ = std::move(sources); }

  const ShieldScanHistory& GetShieldScanHistory() const { return shieldScanHistory_; }

 private:
  StatisticsSources Sources() const;

  ZmAppContext& context_;
  std::optional<StatisticsSources> sources_;
  ShieldScanHistory shieldScanHistory_{};
};
