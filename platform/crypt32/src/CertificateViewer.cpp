/*
 * Stands in for the certificate viewer dialog: a request is checked, its certificate and extra
 * stores are turned into subject strings through the registry, and the result is appended to a
 * process-wide list. Readers get a copy of that list, and one mutex guards it. The functions at
 * the end pass on the registry's own store counts.
 */
#include "crypt32/CertificateViewer.h"

#include <mutex>

#include "CertificateRegistry.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

std::mutex viewsMutex;
std::vector<crypt32::CertificateView> views;

}  // namespace

BOOL CryptUIDlgViewCertificateW(const CRYPTUI_VIEWCERTIFICATE_STRUCTW* request, BOOL* propertiesChanged) {
  if (request == nullptr || request->dwSize != sizeof(CRYPTUI_VIEWCERTIFICATE_STRUCTW) ||
      (request->cStores != 0 && request->rghStores == nullptr)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  auto& registry = crypt32::CertificateRegistry::Instance();
  std::optional<std::u16string> subject = registry.Subject(request->pCertContext);
  if (!subject) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  crypt32::CertificateView view{request->hwndParent, request->dwFlags, *subject, {}};
  for (DWORD index = 0; index < request->cStores; ++index) {
    // A store the registry gives no subjects for is skipped; the call still succeeds, just without
    // its certificates.
    if (const auto subjects = registry.Subjects(request->rghStores[index])) {
      view.extraCertificates.insert(view.extraCertificates.end(), subjects->begin(), subjects->end());
    }
  }
  {
    // The view is complete before the lock is taken, so no registry call runs while viewsMutex is
    // held.
    std::lock_guard guard(viewsMutex);
    views.push_back(std::move(view));
  }
  if (propertiesChanged != nullptr) {
    *propertiesChanged = FALSE;
  }
  return TRUE;
}

namespace crypt32 {

std::vector<CertificateView> RecordedCertificateViews() {
  std::lock_guard guard(viewsMutex);
  return views;
}

void ClearRecordedCertificateViews() {
  std::lock_guard guard(viewsMutex);
  views.clear();
}

size_t OpenCertificateStores() { return CertificateRegistry::Instance().OpenStores(); }

std::vector<size_t> CertificatesLeftAtClose() { return CertificateRegistry::Instance().LeftAtClose(); }

void ClearCertificatesLeftAtClose() { CertificateRegistry::Instance().ClearLeftAtClose(); }

}  // namespace crypt32
