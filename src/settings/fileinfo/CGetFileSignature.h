#pragma once

// The digital-signature lookup of a file, answered with AppEvent::kFileSignatureReady.

#include "crt/WinTypes.h"
#include "notify/core/AppEvent.h"
#include "settings/fileinfo/CManageInfoRequest.h"

inline constexpr DWORD kFileSignatureTextSize = 10000;

// What the suite's utility object says of a file's signature.
struct FileSignatureDetails {
  // 0: the file carries a valid signature.
  DWORD status = 0;
  char16_t signer[kFileSignatureTextSize] = {};
  char16_t description[kFileSignatureTextSize] = {};
  char16_t third[kFileSignatureTextSize] = {};
};

class CGetFileSignature : public CManageInfoRequest {
 public:
  // `worker` is the lookup's own unless a test holds it back before it runs.
  bool Start(const CString& path, HWND replyWindow, LPTHREAD_START_ROUTINE worker = SignatureWorker);
  // The latest delivered result.
  void GetResult(FileSignatureDetails& details);

  // Asks the suite's utility object about the argument and completes with its FileSignatureDetails.
  static DWORD SignatureWorker(LPVOID request);

 protected:
  void StoreResult(const void* result) ZM_REQUIRES(Lock()) override;

 private:
  FileSignatureDetails result_ ZM_GUARDED_BY(Lock());
};
