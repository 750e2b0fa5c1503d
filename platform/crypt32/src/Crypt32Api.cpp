/*
 * Puts argument checks in front of the process-wide CertificateRegistry, which holds the stores
 * and contexts. Encoded bytes must yield a subject before the registry is asked to keep them. A
 * refusal sets a last-error code and answers FALSE or null.
 */
#include <string_view>

#include "CertificateRegistry.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crypt32/Crypt32.h"

using crypt32::CertificateRegistry;

namespace {

// Tests a single bit, so X509_ASN_ENCODING combined with other encoding flags passes too.
bool IsX509Encoding(DWORD encoding) { return (encoding & X509_ASN_ENCODING) != 0; }

}  // namespace

HCERTSTORE CertOpenStore(LPCSTR provider, DWORD /*encoding*/, HCRYPTPROV_LEGACY /*cryptProvider*/, DWORD /*flags*/,
                         const void* /*parameter*/) {
  // The null test must come first: building a string_view from a null pointer is undefined. The
  // provider is compared by its text, not by its address.
  if (provider == nullptr || std::string_view(provider) != CERT_STORE_PROV_MEMORY) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, HCERTSTORE{nullptr});
  }
  return CertificateRegistry::Instance().OpenStore();
}

BOOL CertCloseStore(HCERTSTORE store, DWORD /*flags*/) {
  if (store == nullptr) {
    return TRUE;
  }
  return CertificateRegistry::Instance().CloseStore(store) ? TRUE : crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
}

BOOL CertAddEncodedCertificateToStore(HCERTSTORE store, DWORD encoding, const BYTE* encoded, DWORD size,
                                      DWORD disposition, PCCERT_CONTEXT* added) {
  // A null pointer with size 0 gets past this check; the empty input then fails to parse and
  // answers CRYPT_E_ASN1_BADTAG.
  if (!IsX509Encoding(encoding) || disposition != CERT_STORE_ADD_ALWAYS || (encoded == nullptr && size != 0)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  std::optional<std::u16string> subject = crypt32::CertificateSubject({encoded, size});
  if (!subject) {
    return crt::FailWith(CRYPT_E_ASN1_BADTAG, FALSE);
  }
  // The store handle is first looked at here, after parsing, so bad bytes for an unknown store
  // report CRYPT_E_ASN1_BADTAG rather than ERROR_INVALID_HANDLE.
  PCCERT_CONTEXT context = CertificateRegistry::Instance().AddToStore(store, encoding, {encoded, size}, *subject);
  if (context == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  if (added != nullptr) {
    *added = context;
  }
  return TRUE;
}

PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE store, PCCERT_CONTEXT previous) {
  PCCERT_CONTEXT next = nullptr;
  const DWORD status = CertificateRegistry::Instance().NextInStore(store, previous, next);
  if (status != ERROR_SUCCESS) {
    return crt::FailWith(status, PCCERT_CONTEXT{nullptr});
  }
  // The end of the list is also a null answer; only the last error, CRYPT_E_NOT_FOUND, tells it
  // from a refused handle.
  return next != nullptr ? next : crt::FailWith(CRYPT_E_NOT_FOUND, PCCERT_CONTEXT{nullptr});
}

BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT certificate) {
  return CertificateRegistry::Instance().DeleteFromStore(certificate) ? TRUE
                                                                      : crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
}

PCCERT_CONTEXT CertCreateCertificateContext(DWORD encoding, const BYTE* encoded, DWORD size) {
  if (!IsX509Encoding(encoding) || (encoded == nullptr && size != 0)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, PCCERT_CONTEXT{nullptr});
  }
  std::optional<std::u16string> subject = crypt32::CertificateSubject({encoded, size});
  if (!subject) {
    return crt::FailWith(CRYPT_E_ASN1_BADTAG, PCCERT_CONTEXT{nullptr});
  }
  return CertificateRegistry::Instance().CreateLoose(encoding, {encoded, size}, *subject);
}

BOOL CertFreeCertificateContext(PCCERT_CONTEXT certificate) {
  // Freeing null succeeds, while a context the registry refuses answers ERROR_INVALID_HANDLE.
  if (certificate == nullptr) {
    return TRUE;
  }
  return CertificateRegistry::Instance().Free(certificate) ? TRUE : crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
}
