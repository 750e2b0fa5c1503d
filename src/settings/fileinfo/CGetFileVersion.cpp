/*
 * Reads a version resource on a worker thread and keeps the outcome under the request's lock.
 * VersionWorker passes Complete its local record, or null when Create fails; StoreResult copies it
 * before that local ends.
 */
#include "settings/fileinfo/CGetFileVersion.h"

#include "win32/MessageQueue.h"

bool CGetFileVersion::Start(const CString& path, HWND replyWindow, LPTHREAD_START_ROUTINE worker) {
  return CManageInfoRequest::Start(path, replyWindow, worker,
                                   static_cast<DWORD>(EventCode(AppEvent::kFileVersionReady)));
}

bool CGetFileVersion::GetResult(CFileVersionInfo& info) {
  crt::MutexLock hold(Lock());
  info = info_;
  return success_;
}

void CGetFileVersion::StoreResult(const void* result) {
  const auto* info = static_cast<const CFileVersionInfo*>(result);
  if (info != nullptr) {
    info_ = *info;
  }
  // Null only lowers the flag: info_ keeps the earlier record.
  success_ = info != nullptr;
}

DWORD CGetFileVersion::VersionWorker(LPVOID parameter) {
  auto* request = static_cast<CGetFileVersion*>(parameter);
  const CString path = request->Argument();
  CFileVersionInfo info;
  const bool read = info.Create(path);
  request->Complete(GetCurrentThreadId(), read ? &info : nullptr);
  return 0;
}
