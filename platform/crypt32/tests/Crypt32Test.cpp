/*
 * Drives the certificate store calls and the viewer through their public functions, with
 * certificates generated on the spot. The records they leave are process-wide, so the fixture
 * clears views and close counts before each test. It also compares the number of open stores
 * before and after, so a test that forgets to close one fails.
 */
#include "crypt32/Crypt32.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crypt32/CertificateViewer.h"
#include "crypt32/testing/TestCertificates.h"

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

class Crypt32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    crypt32::ClearRecordedCertificateViews();
    crypt32::ClearCertificatesLeftAtClose();
    openAtStart_ = crypt32::OpenCertificateStores();
  }
  // Compares with the count taken in SetUp rather than with zero, so stores that were already open
  // do not matter.
  void TearDown() override { EXPECT_EQ(crypt32::OpenCertificateStores(), openAtStart_); }

  static HCERTSTORE OpenMemoryStore() { return CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr); }
  static BOOL Add(HCERTSTORE store, const std::vector<BYTE>& bytes, PCCERT_CONTEXT* added = nullptr) {
    return CertAddEncodedCertificateToStore(store, kEncoding, bytes.data(), static_cast<DWORD>(bytes.size()),
                                            CERT_STORE_ADD_ALWAYS, added);
  }

  size_t openAtStart_ = 0;
};

TEST_F(Crypt32Test, BytesThatAreNoCertificateAnswerABadTag) {
  const std::vector<BYTE> certificate = crypt32::testing::MakeCertificate("good");
  // Cutting 10 bytes off the end leaves an outer DER length that promises more data than there is.
  std::vector<BYTE> truncated(certificate.begin(), certificate.end() - 10);
  // In order: no bytes, a tag that is not a SEQUENCE, a certificate cut short, and an empty
  // SEQUENCE, which is valid DER but has none of a certificate's fields.
  const std::vector<std::vector<BYTE>> bad = {{}, {0x01, 0x02, 0x03}, truncated, {0x30, 0x00}};
  HCERTSTORE store = OpenMemoryStore();
  for (const auto& bytes : bad) {
    // Reset before each call, so the code read afterwards cannot be left over from the previous
    // one.
    SetLastError(0);
    EXPECT_EQ(Add(store, bytes), FALSE);
    EXPECT_EQ(GetLastError(), CRYPT_E_ASN1_BADTAG);
    SetLastError(0);
    EXPECT_EQ(CertCreateCertificateContext(kEncoding, bytes.data(), static_cast<DWORD>(bytes.size())), nullptr);
    EXPECT_EQ(GetLastError(), CRYPT_E_ASN1_BADTAG);
  }
  // None of the refused additions may have left an entry in the store.
  EXPECT_EQ(CertEnumCertificatesInStore(store, nullptr), nullptr);
  EXPECT_EQ(CertCloseStore(store, 0), TRUE);
}

TEST_F(Crypt32Test, AddAlwaysKeepsEveryCopyInOrderUntilDeleted) {
  const std::vector<BYTE> first = crypt32::testing::MakeCertificate("first");
  const std::vector<BYTE> second = crypt32::testing::MakeCertificate("second");
  HCERTSTORE store = OpenMemoryStore();
  ASSERT_NE(store, nullptr);
  PCCERT_CONTEXT added = nullptr;
  ASSERT_EQ(Add(store, first, &added), TRUE);
  EXPECT_EQ(added->hCertStore, store);
  EXPECT_EQ(std::vector<BYTE>(added->pbCertEncoded, added->pbCertEncoded + added->cbCertEncoded), first);
  ASSERT_EQ(Add(store, second), TRUE);
  // The same bytes go in a second time: CERT_STORE_ADD_ALWAYS must keep the duplicate instead of
  // merging it with the first.
  ASSERT_EQ(Add(store, first), TRUE);

  std::vector<std::vector<BYTE>> listed;
  for (PCCERT_CONTEXT at = CertEnumCertificatesInStore(store, nullptr); at != nullptr;
       at = CertEnumCertificatesInStore(store, at)) {
    listed.emplace_back(at->pbCertEncoded, at->pbCertEncoded + at->cbCertEncoded);
  }
  EXPECT_EQ(listed, (std::vector<std::vector<BYTE>>{first, second, first}));

  // Each round starts again from null, because the context just deleted can no longer serve as the
  // previous one. Three entries mean three deletions, and the fourth enumeration ends the loop.
  while (PCCERT_CONTEXT at = CertEnumCertificatesInStore(store, nullptr)) {
    ASSERT_EQ(CertDeleteCertificateFromStore(at), TRUE);
  }
  // This is the error of the enumeration that found the store empty.
  EXPECT_EQ(GetLastError(), CRYPT_E_NOT_FOUND);
  EXPECT_EQ(CertCloseStore(store, 0), TRUE);
  // The list has one entry for the one store closed here, and its count is 0 because everything
  // was deleted first.
  EXPECT_EQ(crypt32::CertificatesLeftAtClose(), std::vector<size_t>{0});
}

TEST_F(Crypt32Test, StaleAndForeignHandlesAreRefused) {
  const std::vector<BYTE> bytes = crypt32::testing::MakeCertificate("gone");
  HCERTSTORE store = OpenMemoryStore();
  PCCERT_CONTEXT added = nullptr;
  ASSERT_EQ(Add(store, bytes, &added), TRUE);
  ASSERT_EQ(CertDeleteCertificateFromStore(added), TRUE);
  // The stale pointer is passed only as a handle; the test does not read through it after the
  // deletion.
  EXPECT_EQ(CertDeleteCertificateFromStore(added), FALSE);
  EXPECT_EQ(CertCloseStore(store, 0), TRUE);
  // Two kinds of bad handle: a store that has just been closed, and the address of a local
  // variable that never was a store.
  for (HCERTSTORE unknown : {store, static_cast<HCERTSTORE>(&added)}) {
    SetLastError(0);
    EXPECT_EQ(Add(unknown, bytes), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CertCloseStore(unknown, 0), FALSE);
  }
  // Any provider other than the memory one is refused.
  EXPECT_EQ(CertOpenStore("System", 0, 0, 0, nullptr), nullptr);
}

TEST_F(Crypt32Test, ClosingAStoreFreesTheCertificatesLeftInIt) {
  HCERTSTORE store = OpenMemoryStore();
  ASSERT_EQ(Add(store, crypt32::testing::MakeCertificate("left")), TRUE);
  EXPECT_EQ(CertCloseStore(store, 0), TRUE);
  // Closing succeeds although a certificate remains, and the count of 1 records it.
  EXPECT_EQ(crypt32::CertificatesLeftAtClose(), std::vector<size_t>{1});
}

TEST_F(Crypt32Test, TheViewerRecordsOwnerFlagsSubjectAndTheExtraStoresCertificates) {
  const std::vector<BYTE> leaf = crypt32::testing::MakeCertificate("leaf.example.com");
  PCCERT_CONTEXT context = CertCreateCertificateContext(kEncoding, leaf.data(), static_cast<DWORD>(leaf.size()));
  ASSERT_NE(context, nullptr);
  // A context created on its own belongs to no store, so closing the store below does not cover it
  // and it needs its own free.
  EXPECT_EQ(context->hCertStore, nullptr);
  HCERTSTORE store = OpenMemoryStore();
  ASSERT_EQ(Add(store, crypt32::testing::MakeCertificate("Intermediate CA")), TRUE);
  ASSERT_EQ(Add(store, crypt32::testing::MakeCertificate("Root CA")), TRUE);

  // dwSize is not assigned here; the viewer accepts the request only if the structure's initial
  // value equals its size.
  CRYPTUI_VIEWCERTIFICATE_STRUCTW request;
  request.hwndParent = reinterpret_cast<HWND>(0x1234);
  request.dwFlags = CRYPTUI_ENABLE_REVOCATION_CHECKING;
  request.pCertContext = context;
  request.cStores = 1;
  request.rghStores = &store;
  // Starts as TRUE so that the FALSE checked below must have been written by the call.
  BOOL changed = TRUE;
  EXPECT_EQ(CryptUIDlgViewCertificateW(&request, &changed), TRUE);
  EXPECT_EQ(changed, FALSE);

  const auto views = crypt32::RecordedCertificateViews();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].owner, request.hwndParent);
  // The literal also pins the numeric value of CRYPTUI_ENABLE_REVOCATION_CHECKING.
  EXPECT_EQ(views[0].flags, 0x800u);
  EXPECT_EQ(views[0].subject, u"CN=leaf.example.com");
  // The extra subjects come in the order in which the certificates were added to the store.
  EXPECT_EQ(views[0].extraCertificates, (std::vector<std::u16string>{u"CN=Intermediate CA", u"CN=Root CA"}));

  EXPECT_EQ(CertFreeCertificateContext(context), TRUE);
  // A second free of the same context is refused rather than accepted silently.
  EXPECT_EQ(CertFreeCertificateContext(context), FALSE);
  EXPECT_EQ(CertCloseStore(store, 0), TRUE);
}

TEST_F(Crypt32Test, TheViewerRefusesARequestWithoutALiveCertificate) {
  CRYPTUI_VIEWCERTIFICATE_STRUCTW request;
  EXPECT_EQ(CryptUIDlgViewCertificateW(nullptr, nullptr), FALSE);
  EXPECT_EQ(CryptUIDlgViewCertificateW(&request, nullptr), FALSE);
  // Any size but the structure's own is refused before the certificate is looked at.
  request.dwSize = 1;
  EXPECT_EQ(CryptUIDlgViewCertificateW(&request, nullptr), FALSE);
  // Every refusal returns before a view is stored, so the list stays as empty as SetUp left it.
  EXPECT_TRUE(crypt32::RecordedCertificateViews().empty());
}

}  // namespace
