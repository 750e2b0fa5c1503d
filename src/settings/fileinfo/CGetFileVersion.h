#pragma once

// The version-resource lookup of a file, answered with AppEvent::kFileVersionReady. The firewall's pages keep it
// beside a signature lookup (FileInfoRequests); each is a request of its own, since a request deletes itself
// when released and so cannot live inside another.

#include "crt/WinTypes.h"
#include "notify/core/AppEvent.h"
#include "settings/fileinfo/CFileVersionInfo.h"
#include "settings/fileinfo/CManageInfoRequest.h"

class CGetFileVersion : public CManageInfoRequest {
 public:
  using CManageInfoRequest::Start;
  // `worker` is the lookup's own unless a test holds it back before it runs.
  bool Start(const CString& path, HWND replyWindow, LPTHREAD_START_ROUTINE worker = VersionWorker);
  // True with the latest delivered version information; false while there is none.
  bool GetResult(CFileVersionInfo& info);

  // Reads the argument's version resource and completes with the CFileVersionInfo, or null when it has none.
  static DWORD VersionWorker(LPVOID request);

 protected:
  void StoreResult(const void* result) ZM_REQUIRES(Lock()) override;

 private:
  CFileVersionInfo info_ ZM_GUARDED_BY(Lock());
  bool success_ ZM_GUARDED_BY(Lock()) = false;
};
