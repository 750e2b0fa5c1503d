#pragma once

// The smart-scan page: starts a run when the page opens without one, follows its stages on a half-second tick
// with one marker per stage, the overall percent, the stage's title and status, and ends in a report with one
// row per stage. From there the user goes through the result pages of the stages that found something, and sees
// a second report. It also stops, pauses and resumes the run and follows the clean-up service while it cleans,
// offering its boot-time clean when the service asks for a restart.

#include <cstdint>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"
#include "scan/smartscan/SmartScanSharedState.h"

class SmartScanPageHost;
class ZmAppContext;

class ZmBehav_SmartScan : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL;
  static constexpr UINT_PTR kTickTimer = 10019;
  static constexpr UINT kRunningTickMilliseconds = 500;
  static constexpr UINT kReportTickMilliseconds = 5000;
  // Posted to the page's root on every tick.
  static constexpr UINT kTickEvent = 519;

  ZmBehav_SmartScan(ZmAppContext& context, SmartScanPageHost& host);
  ~ZmBehav_SmartScan() override;
  ZmBehav_SmartScan(const ZmBehav_SmartScan&) = delete;
  ZmBehav_SmartScan& operator=(const ZmBehav_SmartScan&) = delete;

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnHtmCommand(ZmHtm_Command& command) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  // Both pass the guest check and the password of the scans first.
  virtual void Stop(HELEMENT element);
  virtual void PauseResume(HELEMENT element);

  // The period of the root's tick; 0 while it does not tick.
  static UINT TickPeriod(HELEMENT root);

 private:
  enum class ReportKind { kAfterScanning, kAfterResolving };

  void StartSmartScan(HELEMENT root);
  void BuildSmartScanStages(SmartScanSharedState& run);
  void AdvanceSmartScan(HELEMENT root);
  void ShowRunning(HELEMENT root);
  void OnTick(HELEMENT root);
  SmartScanStatus RefreshProgress(HELEMENT root);
  void ShowProgress(HELEMENT root, const SmartScanStatus& status, int32_t overall);
  void ShowReport(HELEMENT root, ReportKind kind);
  bool ShowNextResult(HELEMENT root);
  bool ShowPrevResult(HELEMENT root);
  void ShowResultPage(HELEMENT root, bool first, const SmartScanSharedState::Stage& stage);
  bool MayControlRun();

  static void StartTick(HELEMENT root, UINT milliseconds);
  static void StopTick(HELEMENT root);
  static void OnTickTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

  ZmAppContext& context_;
  SmartScanPageHost& host_;
  // The page the commands of the result pages act on: the one attached last.
  htmlayout::dom::element root_;
};
