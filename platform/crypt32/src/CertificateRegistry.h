#pragma once

// Every live store and certificate context of the process, under one lock. Handles are looked up here before
// use, so a stale or foreign handle is refused rather than followed.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "crypt32/Crypt32.h"

namespace crypt32 {

class CertificateRegistry {
 public:
  static CertificateRegistry& Instance();

  HCERTSTORE OpenStore();
  // False for an unknown store.
  bool CloseStore(HCERTSTORE store);
  // Null for an unknown store; the context stays the store's.
  PCCERT_CONTEXT AddToStore(HCERTSTORE store, DWORD encoding, std::span<const BYTE> encoded, std::u16string subject);
  // ERROR_SUCCESS with `next` set (null after the last), or ERROR_INVALID_HANDLE.
  DWORD NextInStore(HCERTSTORE store, PCCERT_CONTEXT previous, PCCERT_CONTEXT& next);
  bool DeleteFromStore(PCCERT_CONTEXT certificate);
  PCCERT_CONTEXT CreateLoose(DWORD encoding, std::span<const BYTE> encoded, std::u16string subject);
  // True for a context of its own (now freed) and for a store's context (left alone); false for an unknown one.
  bool Free(PCCERT_CONTEXT certificate);

  std::optional<std::u16string> Subject(PCCERT_CONTEXT certificate);
  std::optional<std::vector<std::u16string>> Subjects(HCERTSTORE store);
  size_t OpenStores();
  std::vector<size_t> LeftAtClose();
  void ClearLeftAtClose();

 private:
  struct Certificate {
    CERT_CONTEXT context;
    std::vector<BYTE> bytes;
    std::u16string subject;
  };
  using CertificateList = std::vector<std::unique_ptr<Certificate>>;

  static std::unique_ptr<Certificate> Make(DWORD encoding, std::span<const BYTE> encoded, std::u16string subject,
                                           HCERTSTORE store);
  Certificate* FindInStores(PCCERT_CONTEXT certificate);

  std::mutex mutex_;
  std::map<HCERTSTORE, std::unique_ptr<CertificateList>> stores_;
  std::map<PCCERT_CONTEXT, std::unique_ptr<Certificate>> loose_;
  std::vector<size_t> leftAtClose_;
  uintptr_t lastStore_ = 0;
};

// The certificate's subject in RFC 2253 form; empty when the bytes are not one DER-encoded X.509 certificate.
std::optional<std::u16string> CertificateSubject(std::span<const BYTE> encoded);

}  // namespace crypt32
