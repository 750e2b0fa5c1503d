#pragma once

// The firewall's log page: it puts the list of the chosen log into the page, hands it the page's time range
// and column filters, reloads it when they change, and clears old records of the chosen log. Everything it
// keeps lives in the page's fields and in the list.

#include <string_view>

#include "behaviors/ZmBehav.h"

class CWnd;
class FrameHost;
class ZmAppContext;

class ZmBehav_FW_Log : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT;

  ZmBehav_FW_Log(ZmAppContext& context, FrameHost& frames);

  void attached(HELEMENT element) override;
  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  BOOL handle_focus(HELEMENT element, FOCUS_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  // The list of the page's "list_container"; null before the frame made it.
  static CWnd* FindList(HELEMENT element);

 private:
  void ShowLog(HELEMENT element, bool connections);
  void OnSelectionChanged(HELEMENT element, const BEHAVIOR_EVENT_PARAMS& event);
  // Copies the page's settings into the list; true when the rows it shows must be read again.
  static bool CopySettings(HELEMENT element);
  static void Apply(HELEMENT element, bool onlyWhenChanged);
  void ClearOldRecords(HELEMENT element);

  ZmAppContext& context_;
  FrameHost& frames_;
};
