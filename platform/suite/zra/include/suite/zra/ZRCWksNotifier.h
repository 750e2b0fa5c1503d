#pragma once

// What the remote-assistance library asks and reports during a remote-control session, in the order of its table.
// Buffers are UTF-16 with their sizes in characters. The operations the program has nothing to do for do nothing.
// The library makes the calls that show a modal dialog (#1, #2, #3, #5, #7) on the thread that started the
// session; the others come from its own threads.

#include <cstdint>

#include "crt/WinTypes.h"
#include "suite/zra/ZrcSites.h"

// The site index that means no computer was chosen.
inline constexpr uint32_t kNoSiteSelected = 0xFFFFFF;

class ZRCWksNotifier {
 public:
  // #1: the account's login; true when both buffers were filled.
  virtual bool AskLogin(LPWSTR email, uint32_t emailSize, LPWSTR password, uint32_t passwordSize) = 0;
  // #2: the computer to connect to, by its index in the list; true when one was chosen.
  virtual bool AskSite(uint32_t* siteIndex, const ZrcSitesList* sites) = 0;
  // #3
  virtual void ReportError(int32_t facility, int32_t code, int32_t extra) = 0;
  virtual void OnNotice04(int32_t) {}
  // #5: connecting to that computer.
  virtual void ReportProgress(LPCWSTR) {}
  // #6: the viewer is to start with this value; 0 when the start was handed on, -1 when not.
  virtual int32_t StartViewer(uint32_t startValue) = 0;
  // #7: the remote computer's password; true when the buffer was filled.
  virtual bool AskPassword(LPWSTR password, uint32_t passwordSize) = 0;
  // #8 to #10: the connection is up, was denied, timed out.
  virtual void OnControlConnected() {}
  virtual void OnControlDenied() {}
  virtual void OnControlTimedOut() {}
  virtual void OnNotice11() {}
  virtual void OnNotice12() {}
  virtual void OnNotice13(int32_t, int32_t, int32_t) {}
  // #14: the account's identifier into the buffer; the settings library's status.
  virtual DWORD GetAccountUid(LPWSTR, uint32_t) { return 0; }

 protected:
  ~ZRCWksNotifier() = default;
};
