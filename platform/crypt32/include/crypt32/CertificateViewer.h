#pragma once

// The system's certificate viewer. Nothing is shown here: each request is recorded with the certificate's
// subject and the subjects of the certificates in the extra stores, and answered as if the user closed it.

#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "crypt32/Crypt32.h"

// The viewer checks whether the certificate was revoked.
inline constexpr DWORD CRYPTUI_ENABLE_REVOCATION_CHECKING = 0x00000800;

struct CRYPTUI_VIEWCERTIFICATE_STRUCTW {
  DWORD dwSize = sizeof(CRYPTUI_VIEWCERTIFICATE_STRUCTW);
  HWND hwndParent = nullptr;
  DWORD dwFlags = 0;
  LPCWSTR szTitle = nullptr;
  PCCERT_CONTEXT pCertContext = nullptr;
  LPCSTR* rgszPurposes = nullptr;
  DWORD cPurposes = 0;
  void* hWVTStateData = nullptr;
  BOOL fpCryptProviderDataTrustedUsage = FALSE;
  DWORD idxSigner = 0;
  DWORD idxCert = 0;
  BOOL fCounterSigner = FALSE;
  DWORD idxCounterSigner = 0;
  DWORD cStores = 0;
  HCERTSTORE* rghStores = nullptr;
  DWORD cPropSheetPages = 0;
  void* rgPropSheetPages = nullptr;
  DWORD nStartPage = 0;
};

// FALSE with ERROR_INVALID_PARAMETER without a request, a valid size or a certificate.
BOOL CryptUIDlgViewCertificateW(const CRYPTUI_VIEWCERTIFICATE_STRUCTW* request, BOOL* propertiesChanged);

namespace crypt32 {

struct CertificateView {
  HWND owner = nullptr;
  DWORD flags = 0;
  // RFC 2253 form.
  std::u16string subject;
  std::vector<std::u16string> extraCertificates;
};

std::vector<CertificateView> RecordedCertificateViews();
void ClearRecordedCertificateViews();
// Stores opened and not yet closed, so a caller that loses one shows.
size_t OpenCertificateStores();
// For each store closed since the last clear, how many certificates it still held.
std::vector<size_t> CertificatesLeftAtClose();
void ClearCertificatesLeftAtClose();

}  // namespace crypt32
