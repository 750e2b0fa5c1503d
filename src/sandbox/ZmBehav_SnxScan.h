#pragma once

// The behaviour of the automatic sandbox's scan toaster: shows the program's name, moves to the second stage when
// the scan has ended (and answers with the page's default 5 seconds later unless the user answers first), closes
// on a verdict of malware, and hands the user's answers to the engine with the scan's record.

#include <string_view>

#include "behaviors/ZmBehav.h"

struct AutoSandboxScanRecord;
class SnxScanHost;
class ZmAppContext;

class ZmBehav_SnxScan : public ZmBehav {
 public:
  ZmBehav_SnxScan(ZmAppContext& context, SnxScanHost& host);

  // The record of the scan toaster whose window holds the element; null in any other window.
  static const AutoSandboxScanRecord* GetScanRecord(HELEMENT element);

  void attached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

 private:
  void OnScanProgress(HELEMENT element);
  void OnOk(HELEMENT element);
  void OnRestart(HELEMENT element);
  void OnTerminate(HELEMENT element);
  void OnClose(HELEMENT element);
  void OnSettings();
  void Answer(const AutoSandboxScanRecord& record, int32_t answer);
  void AddExclusion(const AutoSandboxScanRecord& record);

  ZmAppContext& context_;
  SnxScanHost& host_;
};
