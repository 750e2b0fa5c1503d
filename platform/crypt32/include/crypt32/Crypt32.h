#pragma once

// Certificate stores in memory and certificate contexts, as CryptoAPI has them. Only DER-encoded X.509
// certificates are taken; handles are checked, so a stale or foreign one fails with ERROR_INVALID_HANDLE
// instead of being read.

#include <cstdint>

#include "crt/WinTypes.h"

using HCERTSTORE = void*;
using HCRYPTPROV_LEGACY = ULONG_PTR;

inline constexpr DWORD X509_ASN_ENCODING = 0x00000001;
inline constexpr DWORD PKCS_7_ASN_ENCODING = 0x00010000;

// The memory store provider, as CertOpenStore's first argument.
inline const LPCSTR CERT_STORE_PROV_MEMORY = "Memory";

inline constexpr DWORD CERT_STORE_ADD_ALWAYS = 4;

inline constexpr DWORD CRYPT_E_ASN1_BADTAG = 0x8009310B;
inline constexpr DWORD CRYPT_E_NOT_FOUND = 0x80092004;

struct CERT_CONTEXT {
  DWORD dwCertEncodingType = 0;
  BYTE* pbCertEncoded = nullptr;
  DWORD cbCertEncoded = 0;
  void* pCertInfo = nullptr;
  // The store that holds the context; null for one made by CertCreateCertificateContext.
  HCERTSTORE hCertStore = nullptr;
};
using PCCERT_CONTEXT = const CERT_CONTEXT*;

HCERTSTORE CertOpenStore(LPCSTR provider, DWORD encoding, HCRYPTPROV_LEGACY cryptProvider, DWORD flags,
                         const void* parameter);
// Closing frees the certificates still in the store.
BOOL CertCloseStore(HCERTSTORE store, DWORD flags);
// Bytes that are not a DER certificate fail with CRYPT_E_ASN1_BADTAG. `added`, when given, gets the store's
// context, which stays the store's.
BOOL CertAddEncodedCertificateToStore(HCERTSTORE store, DWORD encoding, const BYTE* encoded, DWORD size,
                                      DWORD disposition, PCCERT_CONTEXT* added);
// The store's certificate after `previous` (the first for null); null with CRYPT_E_NOT_FOUND after the last.
PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE store, PCCERT_CONTEXT previous);
// Removes the certificate from its store and frees the context.
BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT certificate);
// A context of its own, freed with CertFreeCertificateContext.
PCCERT_CONTEXT CertCreateCertificateContext(DWORD encoding, const BYTE* encoded, DWORD size);
// Frees a context of its own; a store's context stays the store's.
BOOL CertFreeCertificateContext(PCCERT_CONTEXT certificate);
