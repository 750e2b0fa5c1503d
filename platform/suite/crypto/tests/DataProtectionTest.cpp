/*
 * Checks sealing and opening through the public calls: round trips, refusal after a change to key,
 * entropy or blob, argument errors, and the key file. Most tests install a scoped key so that no
 * key file is involved; the last one leaves it out to exercise the file. Protect and Unprotect
 * wrap the calls, and Blob releases what they return.
 */
#include "suite/crypto/DataProtection.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"
#include "win32/LocalMemory.h"

namespace suite::crypto {
namespace {

constexpr DataProtectionKey kKey{1, 2, 3};
constexpr DataProtectionKey kOtherKey{9, 9, 9};

// Owns what the calls hand out.
struct Blob {
  DATA_BLOB data{0, nullptr};
  ~Blob() { LocalFree(data.pbData); }
  std::string Text() const { return std::string(reinterpret_cast<const char*>(data.pbData), data.cbData); }
};

// Points into the string without copying, so the string must outlive the returned blob.
DATA_BLOB In(std::string& bytes) { return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())}; }

bool Protect(std::string plain, std::string entropy, Blob& out, LPCWSTR description = u"cookie") {
  DATA_BLOB in = In(plain);
  DATA_BLOB extra = In(entropy);
  return CryptProtectData(&in, description, entropy.empty() ? nullptr : &extra, nullptr, nullptr, 0, &out.data) == TRUE;
}

bool Unprotect(const Blob& sealed, std::string entropy, Blob& out) {
  // Copies only the pointer and length; the bytes still belong to sealed.
  DATA_BLOB in = sealed.data;
  DATA_BLOB extra = In(entropy);
  return CryptUnprotectData(&in, nullptr, entropy.empty() ? nullptr : &extra, nullptr, nullptr, 0, &out.data) == TRUE;
}

TEST(DataProtectionTest, RoundTripGivesTheDataAndTheDescription) {
  const ScopedDataProtectionKey key(kKey);
  Blob sealed;
  ASSERT_TRUE(Protect("secret", "salt", sealed, u"login"));
  // The header is stored in clear, but the data itself must not be readable in the blob.
  EXPECT_EQ(sealed.Text().find("secret"), std::string::npos);

  DATA_BLOB in = sealed.data;
  std::string entropy = "salt";
  DATA_BLOB extra = In(entropy);
  Blob opened;
  LPWSTR description = nullptr;
  ASSERT_TRUE(CryptUnprotectData(&in, &description, &extra, nullptr, nullptr, 0, &opened.data));
  EXPECT_EQ(opened.Text(), "secret");
  EXPECT_EQ(std::u16string(description), u"login");
  LocalFree(description);
}

TEST(DataProtectionTest, EmptyDataAndNoDescriptionRoundTrip) {
  const ScopedDataProtectionKey key(kKey);
  Blob sealed;
  Blob opened;
  ASSERT_TRUE(Protect("", "", sealed, nullptr));
  ASSERT_TRUE(Unprotect(sealed, "", opened));
  EXPECT_EQ(opened.data.cbData, 0u);
}

TEST(DataProtectionTest, AnyMismatchFailsWithoutData) {
  // Sealed once under kKey, whose scope ends before the cases install their own keys.
  Blob sealed;
  {
    const ScopedDataProtectionKey key(kKey);
    ASSERT_TRUE(Protect("secret", "salt", sealed));
  }
  struct Case {
    const char* name;
    DataProtectionKey key;
    std::string entropy;
    size_t flippedByte;  // 0: none
  };
  // With the default description "cookie" the blob has 20 + 12 + 6 + 16 = 54 bytes. Offset 18
  // falls in the length field (bytes 16 to 19), where the flip adds 65536 units and the size check
  // refuses the blob before decryption. Offset 34 lies in the cipher text (32 to 37) and offset 53
  // is the last byte of the tag.
  const Case cases[] = {
      {"another key", kOtherKey, "salt", 0},
      {"other entropy", kKey, "pepper", 0},
      {"no entropy", kKey, "", 0},
      {"changed description", kKey, "salt", 18},
      {"changed cipher text", kKey, "salt", sealed.data.cbData - 20},
      {"changed tag", kKey, "salt", sealed.data.cbData - 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const ScopedDataProtectionKey key(test.key);
    Blob copy;
    copy.data.cbData = sealed.data.cbData;
    copy.data.pbData = static_cast<BYTE*>(LocalAlloc(LPTR, sealed.data.cbData));
    std::copy(sealed.data.pbData, sealed.data.pbData + sealed.data.cbData, copy.data.pbData);
    if (test.flippedByte != 0) {
      copy.data.pbData[test.flippedByte] ^= 0x01;
    }
    Blob opened;
    EXPECT_FALSE(Unprotect(copy, test.entropy, opened));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    // Holds because dataOut is written only after everything has succeeded.
    EXPECT_EQ(opened.data.pbData, nullptr);
  }
}

TEST(DataProtectionTest, TruncatedOrForeignBlobsAndBadArgumentsFail) {
  const ScopedDataProtectionKey key(kKey);
  // At 38 bytes this passes the minimum of 36, so it is the magic that gets it refused.
  std::string foreign = "not a protected blob at all, just text";
  DATA_BLOB in = In(foreign);
  DATA_BLOB out{0, nullptr};
  EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The flag is refused before a key is looked up, so the installed key makes no difference.
  EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_LOCAL_MACHINE, &out));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(out.pbData, nullptr);
}

TEST(DataProtectionTest, TheUsersKeyFileIsMadeOnceForTheUserAlone) {
  const machine::TemporaryPrefix prefix;
  Blob sealed;
  ASSERT_TRUE(Protect("secret", "", sealed));
  const auto file = prefix.Root() / "drive_c/Users/user/AppData/Roaming/Microsoft/Protect/user.key";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 32u);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  Blob opened;
  // Opening looks the key up again, so success shows that the file gives back the key used for
  // sealing.
  ASSERT_TRUE(Unprotect(sealed, "", opened));
  EXPECT_EQ(opened.Text(), "secret");
}

}  // namespace
}  // namespace suite::crypto
