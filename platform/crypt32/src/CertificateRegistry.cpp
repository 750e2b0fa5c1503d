/*
 * Keeps certificate stores and free-standing certificates in memory and reads subjects from
 * encoded certificates. CertificateSubject decodes the bytes without touching the registry; the
 * registry's methods then take that text along with the bytes and keep both. The address of a
 * certificate's context serves as its handle, so lookups compare addresses with what the registry
 * holds. Public methods that touch this state take the mutex, which is not recursive, so they must
 * not call one another.
 */
#include "CertificateRegistry.h"

#include <algorithm>
#include <utility>

#include "X509Library.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace crypt32 {
namespace {

// The free function comes from the library loaded at run time, so each deleter carries its pointer
// instead of naming the function.
struct X509Deleter {
  decltype(&X509_free) free;
  void operator()(X509* certificate) const { free(certificate); }
};
struct BioDeleter {
  decltype(&BIO_free) free;
  void operator()(BIO* bio) const { free(bio); }
};

// Prints the name into a memory BIO and converts the UTF-8 result. Empty when the BIO can't be
// made or printing fails.
std::optional<std::u16string> NameText(const X509Library& x509, const X509_NAME* name) {
  std::unique_ptr<BIO, BioDeleter> bio(x509.bioNew(x509.memoryMethod()), BioDeleter{x509.bioFree});
  if (!bio || x509.printName(bio.get(), name, 0, XN_FLAG_RFC2253) < 0) {
    return std::nullopt;
  }
  char* data = nullptr;
  // What BIO_get_mem_data expands to, through the loaded library.
  const long length = x509.bioControl(bio.get(), BIO_CTRL_INFO, 0, &data);
  // The data belongs to the BIO, so it is copied into a string before the BIO is freed on return.
  return crt::Utf8ToUtf16(std::string(data, static_cast<size_t>(length)));
}

}  // namespace

// Gives the same empty answer for no bytes, for bytes that don't decode and for a library that
// isn't loaded.
std::optional<std::u16string> CertificateSubject(std::span<const BYTE> encoded) {
  const X509Library* x509 = LoadedX509();
  if (encoded.empty() || x509 == nullptr) {
    return std::nullopt;
  }
  // Decoding moves the pointer it is given, so it gets a copy.
  const unsigned char* cursor = encoded.data();
  std::unique_ptr<X509, X509Deleter> certificate(x509->decode(nullptr, &cursor, static_cast<long>(encoded.size())),
                                                 X509Deleter{x509->free});
  if (!certificate) {
    return std::nullopt;
  }
  // The name is part of the certificate and is not freed separately; the certificate must outlive
  // this call.
  return NameText(*x509, x509->subjectName(certificate.get()));
}

CertificateRegistry& CertificateRegistry::Instance() {
  static CertificateRegistry registry;
  return registry;
}

// Builds a certificate with its own copy of the bytes, so the caller's buffer may go afterwards.
// The context points into that copy, which must not be resized later.
std::unique_ptr<CertificateRegistry::Certificate> CertificateRegistry::Make(DWORD encoding,
                                                                            std::span<const BYTE> encoded,
                                                                            std::u16string subject, HCERTSTORE store) {
  auto certificate = std::make_unique<Certificate>();
  certificate->bytes.assign(encoded.begin(), encoded.end());
  certificate->subject = std::move(subject);
  certificate->context.dwCertEncodingType = encoding;
  certificate->context.pbCertEncoded = certificate->bytes.data();
  certificate->context.cbCertEncoded = static_cast<DWORD>(certificate->bytes.size());
  certificate->context.hCertStore = store;
  return certificate;
}

HCERTSTORE CertificateRegistry::OpenStore() {
  std::lock_guard guard(mutex_);
  // Numbered rather than addressed, so a closed store's handle is never given out again.
  HCERTSTORE store = reinterpret_cast<HCERTSTORE>(++lastStore_);
  stores_.emplace(store, std::make_unique<CertificateList>());
  return store;
}

bool CertificateRegistry::CloseStore(HCERTSTORE store) {
  std::lock_guard guard(mutex_);
  const auto found = stores_.find(store);
  if (found == stores_.end()) {
    return false;
  }
  // Counted before the erase, which frees the list and its certificates. With two added and one
  // deleted, 1 is recorded.
  leftAtClose_.push_back(found->second->size());
  stores_.erase(found);
  return true;
}

PCCERT_CONTEXT CertificateRegistry::AddToStore(HCERTSTORE store, DWORD encoding, std::span<const BYTE> encoded,
                                               std::u16string subject) {
  std::lock_guard guard(mutex_);
  const auto found = stores_.find(store);
  if (found == stores_.end()) {
    return nullptr;
  }
  // The list holds pointers, so growing it moves no certificate and contexts given out earlier
  // stay valid.
  return &found->second->emplace_back(Make(encoding, encoded, std::move(subject), store))->context;
}

// Walks the store in the order of adding: with A and B inside, null gives A, A gives B and B gives
// null. On a refused handle `next` is left as it was.
DWORD CertificateRegistry::NextInStore(HCERTSTORE store, PCCERT_CONTEXT previous, PCCERT_CONTEXT& next) {
  std::lock_guard guard(mutex_);
  const auto found = stores_.find(store);
  if (found == stores_.end()) {
    return ERROR_INVALID_HANDLE;
  }
  CertificateList& list = *found->second;
  auto at = list.begin();
  if (previous != nullptr) {
    // A context deleted since the last step is no longer found, so a caller that deletes while
    // walking must not pass the deleted one on.
    at = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return &entry->context == previous; });
    if (at == list.end()) {
      return ERROR_INVALID_HANDLE;
    }
    ++at;
  }
  next = at == list.end() ? nullptr : &(*at)->context;
  return ERROR_SUCCESS;
}

// A stale context is memory already given back, so it is found by its address alone and never read.
CertificateRegistry::Certificate* CertificateRegistry::FindInStores(PCCERT_CONTEXT certificate) {
  if (certificate == nullptr) {
    return nullptr;
  }
  // Locks nothing itself: the caller must hold the mutex, and keep it while using the result.
  for (const auto& store : stores_) {
    for (const auto& entry : *store.second) {
      if (&entry->context == certificate) {
        return entry.get();
      }
    }
  }
  return nullptr;
}

bool CertificateRegistry::DeleteFromStore(PCCERT_CONTEXT certificate) {
  std::lock_guard guard(mutex_);
  const Certificate* found = FindInStores(certificate);
  if (found == nullptr) {
    return false;
  }
  // The context records the handle of the store it was added to, so the lookup leads to the list
  // that holds it.
  CertificateList& list = *stores_.at(found->context.hCertStore);
  std::erase_if(list, [&](const auto& entry) { return &entry->context == certificate; });
  return true;
}

PCCERT_CONTEXT CertificateRegistry::CreateLoose(DWORD encoding, std::span<const BYTE> encoded, std::u16string subject) {
  std::lock_guard guard(mutex_);
  auto certificate = Make(encoding, encoded, std::move(subject), nullptr);
  // The address is taken before the pointer is moved into the map; the move leaves the certificate
  // itself in place.
  PCCERT_CONTEXT context = &certificate->context;
  loose_.emplace(context, std::move(certificate));
  return context;
}

bool CertificateRegistry::Free(PCCERT_CONTEXT certificate) {
  std::lock_guard guard(mutex_);
  // Only a free-standing certificate is erased. For a store's context the search merely confirms
  // that it is known.
  return loose_.erase(certificate) != 0 || FindInStores(certificate) != nullptr;
}

std::optional<std::u16string> CertificateRegistry::Subject(PCCERT_CONTEXT certificate) {
  std::lock_guard guard(mutex_);
  if (const auto found = loose_.find(certificate); found != loose_.end()) {
    // Returned as a copy, so it stays usable after the lock is released and the certificate freed.
    return found->second->subject;
  }
  if (const Certificate* stored = FindInStores(certificate)) {
    return stored->subject;
  }
  return std::nullopt;
}

std::optional<std::vector<std::u16string>> CertificateRegistry::Subjects(HCERTSTORE store) {
  std::lock_guard guard(mutex_);
  const auto found = stores_.find(store);
  if (found == stores_.end()) {
    return std::nullopt;
  }
  std::vector<std::u16string> subjects;
  for (const auto& entry : *found->second) {
    subjects.push_back(entry->subject);
  }
  return subjects;
}

size_t CertificateRegistry::OpenStores() {
  std::lock_guard guard(mutex_);
  return stores_.size();
}

std::vector<size_t> CertificateRegistry::LeftAtClose() {
  std::lock_guard guard(mutex_);
  return leftAtClose_;
}

void CertificateRegistry::ClearLeftAtClose() {
  std::lock_guard guard(mutex_);
  leftAtClose_.clear();
}

}  // namespace crypt32
