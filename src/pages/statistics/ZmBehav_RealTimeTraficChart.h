#pragma once

// A scrolling traffic chart put into an element that names a provider in "zm_provider" (a shield or
// "Firewall"): filled with the provider's latest 500 samples when it attaches, then one sample per
// statistics change (AppEvent::kStatisticsChanged); a language change (AppEvent::kLanguageChanged) renames its lines.
// Beside it the provider's counters and last objects are filled. Each element keeps its own provider, chart and filled
// state.

#include <map>
#include <string>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"

class CKdwPushChart;
class IZemroProvider;
class ZmAppContext;

class ZmBehav_RealTimeTraficChart : public ZmBehav {
 public:
  static constexpr DWORD kNoLogError = 6;
  static constexpr DWORD kInitialSamples = 500;
  static constexpr UINT kNoDataString = 389;

  explicit ZmBehav_RealTimeTraficChart(ZmAppContext& context);

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  // 0, or the statistics call's error.
  DWORD Refresh(HELEMENT element, bool initial);

  // The element's chart; null when none.
  CKdwPushChart* ChartOf(HELEMENT element) const;

 private:
  struct Chart {
    std::u16string provider;
    // The shield's provider; null for "Firewall" or when the engine has none.
    IZemroProvider* shield = nullptr;
    CKdwPushChart* chart = nullptr;
    bool filled = false;
    bool watching = false;
  };

  bool IsProviderRunning(const Chart& chart) const;
  DWORD AddSamples(Chart& chart, DWORD count) const;
  void RenameLines(HELEMENT element, CKdwPushChart& chart) const;

  ZmAppContext& context_;
  std::map<HELEMENT, Chart> charts_;
};
