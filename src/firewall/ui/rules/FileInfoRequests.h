#pragma once

// The version and the signature lookup of one application's file, made and ended together, as the firewall's
// rule list shows a selected application. A new start makes every earlier answer obsolete, so a page that
// selects A and then B shows only B's description and signature. Both lookups are requests of their own that
// the pair releases when it ends: a worker still running then finds its request alive and drops its answer.

#include <memory>

#include "crt/WinTypes.h"
#include "mfc/CString.h"
#include "settings/fileinfo/CGetFileSignature.h"
#include "settings/fileinfo/CGetFileVersion.h"
#include "win32/Thread.h"

class FileInfoRequests {
 public:
  // The threads' routines: the lookups' own, or, in a test, routines that hold them back before they run.
  struct Workers {
    LPTHREAD_START_ROUTINE version = CGetFileVersion::VersionWorker;
    LPTHREAD_START_ROUTINE signature = CGetFileSignature::SignatureWorker;
  };

  FileInfoRequests() = default;
  explicit FileInfoRequests(const Workers& workers) : workers_(workers) {}

  // The version lookup answers AppEvent::kFileVersionReady (4), the signature lookup kFileSignatureReady (5),
  // in either order.
  void Start(const CString& path, HWND replyWindow);

  CGetFileVersion& Version() { return *version_; }
  CGetFileSignature& Signature() { return *signature_; }

 private:
  struct ReleaseRequest {
    void operator()(CManageInfoRequest* request) const { request->Release(); }
  };

  Workers workers_;
  std::unique_ptr<CGetFileVersion, ReleaseRequest> version_{new CGetFileVersion};
  std::unique_ptr<CGetFileSignature, ReleaseRequest> signature_{new CGetFileSignature};
};
