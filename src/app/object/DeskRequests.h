#pragma once

// What the engine asks of the user interface beside its notifications: the safe-browsing desktop's pages,
// whether anything covers the desktop, the shredder's progress, the remote-assistance session, a command for the
// user interface and the recycle bin. Called on engine threads.

#include <cstdint>

#include "crt/WinTypes.h"

class DeskRequests {
 public:
  virtual ~DeskRequests() = default;

  virtual DWORD OnShowSandmoorBrowserPage(LPCWSTR address) = 0;
  virtual DWORD OnShowSandmoorGadgetPage() = 0;
  virtual DWORD GetAppVisibility(int32_t* state) = 0;
  virtual DWORD OnShredderProgress(int32_t kind, int32_t value, LPCWSTR path) = 0;
  virtual DWORD OnRemoteAssistanceEvent(int32_t flag, int32_t value) = 0;
  virtual DWORD OnRemoteAssistanceEnded() = 0;
  virtual DWORD OnRemoteAssistanceRequest(int32_t value1, int32_t value2, int32_t* answer) = 0;
  virtual DWORD OnPostCommand(LPCWSTR command) = 0;
  virtual DWORD GetRecycleBinInfo(DWORD value1, DWORD value2) = 0;
  virtual DWORD EmptyRecycleBin(DWORD value1, DWORD value2) = 0;
};
