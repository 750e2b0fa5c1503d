/*
 * Runs the signature query on a worker thread and hands the findings over under the request's
 * lock. SignatureWorker reads the path, asks a utility object and calls Complete, which calls
 * StoreResult with the lock held and only for the latest worker. GetResult copies the kept record
 * out under the same lock.
 */
#include "settings/fileinfo/CGetFileSignature.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "suite/util/CZemroUtil.h"
#include "win32/MessageQueue.h"

namespace {

constexpr DWORD kSignatureFlags = 3;
constexpr LONG kSignatureReserved = -1;

// The search stops one unit before the end, so at most 9,999 units are copied and a terminator
// always fits. Filling the rest with nulls leaves no tail of an earlier, longer text.
void CopyCut(const char16_t* from, char16_t (&to)[kFileSignatureTextSize]) {
  const std::u16string_view text(from, std::find(from, from + kFileSignatureTextSize - 1, u'\0') - from);
  std::fill(std::copy(text.begin(), text.end(), to), std::end(to), u'\0');
}

}  // namespace

bool CGetFileSignature::Start(const CString& path, HWND replyWindow, LPTHREAD_START_ROUTINE worker) {
  return CManageInfoRequest::Start(path, replyWindow, worker,
                                   static_cast<DWORD>(EventCode(AppEvent::kFileSignatureReady)));
}

void CGetFileSignature::GetResult(FileSignatureDetails& details) {
  crt::MutexLock hold(Lock());
  details = result_;
}

void CGetFileSignature::StoreResult(const void* result) {
  const auto* details = static_cast<const FileSignatureDetails*>(result);
  if (details == nullptr) {
    return;
  }
  CopyCut(details->signer, result_.signer);
  CopyCut(details->description, result_.description);
  CopyCut(details->third, result_.third);
  result_.status = details->status;
}

DWORD CGetFileSignature::SignatureWorker(LPVOID parameter) {
  auto* request = static_cast<CGetFileSignature*>(parameter);
  const CString path = request->Argument();
  // Three texts of 10,000 two-byte units take 60,000 bytes, so the record is kept off the worker's
  // stack.
  auto details = std::make_unique<FileSignatureDetails>();
  DWORD unused = 0;
  // The utility class keeps no state of its own: a worker's own instance answers as the application's would,
  // and the worker never reaches into the application.
  CZemroUtil util;
  details->status = util.GetFileSignatureDetails(path, kSignatureFlags, &unused, details->third, kFileSignatureTextSize,
                                                 nullptr, 0, details->description, kFileSignatureTextSize,
                                                 details->signer, kFileSignatureTextSize, nullptr, kSignatureReserved);
  // The request may delete itself in here, so it must not be touched afterwards.
  request->Complete(GetCurrentThreadId(), details.get());
  return 0;
}
