#pragma once

// The firewall page's list of the applications the firewall blocked, or, while it blocked none, of those it
// allowed: a file row per application with a link to its rules. The list polls the firewall every 20 seconds
// and rebuilds its rows only when the applications or their order changed. Each attached list keeps its own
// rows and timer, so a second list on a page never stops or feeds the first.

#include <map>
#include <vector>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"

class ZmAppContext;

namespace Zfw {
class CZfwAppInfoList;
}

class ZmBehav_FW_BlockedAppList : public ZmBehav {
 public:
  // Mouse, keyboard, focus and behaviour events.
  static constexpr UINT kSubscription = 0x107;
  static constexpr UINT kPollMilliseconds = 20000;
  // Posted to the list by its timer: the next poll.
  static constexpr UINT kPollEvent = 10039;
  // What the firewall counts in, for both lists.
  static constexpr DWORD kListFlags = 3;

  explicit ZmBehav_FW_BlockedAppList(ZmAppContext& context);
  ~ZmBehav_FW_BlockedAppList() override;

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  // Only the poll event; every other event inside the list is the window's.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;

 private:
  struct Poll {
    HWND window = nullptr;
    // The applications of the shown rows in their order, also those no row could be made for.
    std::vector<GUID> shown;
  };

  static void PollTimerProc(HWND window, UINT message, UINT_PTR timer, DWORD time);
  // The attached lists; a timer's id is its list's handle.
  static std::map<HELEMENT, Poll>& Polls();
  static void StartTimer(HELEMENT list);

  void Refresh(HELEMENT list);
  // The blocked applications, else the allowed ones, with the label's word for them; null when neither comes.
  Zfw::CZfwAppInfoList* BlockedOrAllowed(const char16_t*& word) const;
  static bool Differs(const Zfw::CZfwAppInfoList& applications, const std::vector<GUID>& shown);
  static void ShowRows(HELEMENT list, const Zfw::CZfwAppInfoList& applications, std::vector<GUID>& shown);

  ZmAppContext& context_;
};
