/*
 * Seals data into a self-describing blob with AES-256-GCM and opens it again. Both calls check
 * their arguments, get the key through KeyForFlags and hand the work to RunGcm, which reaches
 * libcrypto through the table from LoadedCipher. The header built when sealing is stored in clear
 * and authenticated together with the entropy, so opening has to rebuild exactly the same bytes
 * from the blob and the caller's entropy. Results leave as LocalAlloc copies.
 * ScopedDataProtectionKey swaps a process-wide override that the key lookup consults before the
 * user's file.
 */
#include "suite/crypto/DataProtection.h"

#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "CipherLibrary.h"
#include "UserKey.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/LocalMemory.h"

namespace {

// Blob: magic, nonce, description length in units, description (UTF-16LE), cipher text, tag. Everything
// before the cipher text and the caller's entropy are authenticated with it.
constexpr std::string_view kMagic = "ZDP1";
// Twelve bytes is GCM's default IV length in OpenSSL, so RunGcm needs no control call to set it;
// another size would.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kFixedHeaderSize = 4 + kNonceSize + 4;

using Bytes = std::vector<uint8_t>;

// The free function comes from the table resolved at run time, so the deleter has to carry its
// pointer.
struct CipherContextFree {
  decltype(&EVP_CIPHER_CTX_free) free;
  void operator()(EVP_CIPHER_CTX* context) const { free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// A missing blob and one without bytes both give an empty view, so null entropy and empty entropy
// authenticate alike.
std::span<const uint8_t> ViewOf(const DATA_BLOB* blob) {
  if (blob == nullptr || blob->pbData == nullptr) {
    return {};
  }
  return {blob->pbData, blob->cbData};
}

void AppendLittleEndian32(Bytes& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<uint8_t>(value >> shift));
  }
}

uint32_t ReadLittleEndian32(const uint8_t* bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

Bytes Concatenate(std::span<const uint8_t> first, std::span<const uint8_t> second) {
  Bytes joined(first.begin(), first.end());
  joined.insert(joined.end(), second.begin(), second.end());
  return joined;
}

// Sealing and opening differ only in direction and in who supplies the tag.
bool RunGcm(bool seal, const suite::crypto::DataProtectionKey& key, std::span<const uint8_t> nonce,
            std::span<const uint8_t> associated, std::span<const uint8_t> input, Bytes& output, uint8_t* tag) {
  const suite::crypto::CipherLibrary* cipher = suite::crypto::LoadedCipher();
  if (cipher == nullptr) {
    return false;
  }
  const CipherContext context(cipher->contextNew(), CipherContextFree{cipher->contextFree});
  int length = 0;
  // GCM works as a stream cipher without padding, so the output is exactly as long as the input.
  output.resize(input.size());
  const auto init = seal ? cipher->encryptInit : cipher->decryptInit;
  const auto update = seal ? cipher->encryptUpdate : cipher->decryptUpdate;
  if (!context || init(context.get(), cipher->aes256Gcm(), nullptr, key.data(), nonce.data()) != 1) {
    return false;
  }
  // A null output marks these bytes as associated data, authenticated but not encrypted; they must
  // go in before the input.
  if (!associated.empty() &&
      update(context.get(), nullptr, &length, associated.data(), static_cast<int>(associated.size())) != 1) {
    return false;
  }
  if (!input.empty() &&
      update(context.get(), output.data(), &length, input.data(), static_cast<int>(input.size())) != 1) {
    return false;
  }
  if (seal) {
    return cipher->encryptFinal(context.get(), output.data() + output.size(), &length) == 1 &&
           cipher->contextControl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
  }
  // The expected tag must be set before the final call, which does the comparison. Until that
  // returns 1, output holds unverified plain text that a caller must not hand out.
  return cipher->contextControl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
         cipher->decryptFinal(context.get(), output.data() + output.size(), &length) == 1;
}

// Fresh random bytes from libcrypto's generator; false when it cannot be loaded or fails.
bool RandomBytes(uint8_t* bytes, size_t count) {
  const suite::crypto::CipherLibrary* cipher = suite::crypto::LoadedCipher();
  return cipher != nullptr && cipher->randomBytes(bytes, static_cast<int>(count)) == 1;
}

template <typename T>
T* CopyToLocal(std::span<const T> data, size_t extraZeroed = 0) {
  // The extra elements stay zero and serve as a terminator: "login" with one extra unit takes 12
  // bytes. Callers read null as lack of memory, also when data is empty.
  auto* copy = static_cast<T*>(LocalAlloc(LPTR, (data.size() + extraZeroed) * sizeof(T)));
  if (copy != nullptr && !data.empty()) {
    std::memcpy(copy, data.data(), data.size() * sizeof(T));
  }
  return copy;
}

std::optional<suite::crypto::DataProtectionKey> KeyForFlags(DWORD flags, DWORD& error) {
  if ((flags & CRYPTPROTECT_LOCAL_MACHINE) != 0) {
    error = ERROR_NOT_SUPPORTED;
    return std::nullopt;
  }
  // Set before the attempt; callers look at it only when no key comes back.
  error = ERROR_ACCESS_DENIED;
  return suite::crypto::LoadOrCreateUserKey();
}

}  // namespace

BOOL CryptProtectData(DATA_BLOB* dataIn, LPCWSTR description, DATA_BLOB* entropy, PVOID, CRYPTPROTECT_PROMPTSTRUCT*,
                      DWORD flags, DATA_BLOB* dataOut) {
  // A null pointer with a length of 0 is accepted as empty data; only null with a length is
  // refused.
  if (dataIn == nullptr || dataOut == nullptr || (dataIn->pbData == nullptr && dataIn->cbData != 0)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  DWORD error = 0;
  const auto key = KeyForFlags(flags, error);
  if (!key) {
    return crt::FailWith(error, FALSE);
  }

  const std::u16string_view text = description == nullptr ? std::u16string_view() : description;
  Bytes header(kMagic.begin(), kMagic.end());
  header.resize(4 + kNonceSize);
  // Fills bytes 4 to 15. The nonce must be fresh for each blob, because repeating one under the
  // same key breaks GCM's secrecy and authentication.
  if (!RandomBytes(header.data() + 4, kNonceSize)) {
    return crt::FailWith(ERROR_INTERNAL_ERROR, FALSE);
  }
  AppendLittleEndian32(header, static_cast<uint32_t>(text.size()));
  for (const char16_t unit : text) {
    header.push_back(static_cast<uint8_t>(unit));
    header.push_back(static_cast<uint8_t>(unit >> 8));
  }

  Bytes sealed;
  uint8_t tag[kTagSize] = {};
  // No separator is needed between header and entropy: the length field inside the header fixes
  // where the description ends.
  const Bytes associated = Concatenate(header, ViewOf(entropy));
  if (!RunGcm(true, *key, std::span(header).subspan(4, kNonceSize), associated, ViewOf(dataIn), sealed, tag)) {
    return crt::FailWith(ERROR_INTERNAL_ERROR, FALSE);
  }
  Bytes blob = Concatenate(header, sealed);
  blob.insert(blob.end(), tag, tag + kTagSize);
  dataOut->pbData = CopyToLocal<uint8_t>(blob);
  if (dataOut->pbData == nullptr) {
    return crt::FailWith(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
  dataOut->cbData = static_cast<DWORD>(blob.size());
  return TRUE;
}

BOOL CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* entropy, PVOID, CRYPTPROTECT_PROMPTSTRUCT*,
                        DWORD flags, DATA_BLOB* dataOut) {
  if (dataIn == nullptr || dataOut == nullptr || dataIn->pbData == nullptr) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  const std::span<const uint8_t> blob = ViewOf(dataIn);
  // The smallest blob is 20 header bytes plus a 16-byte tag. Checking the size first keeps the
  // magic comparison, the length read and the subtraction below within bounds.
  if (blob.size() < kFixedHeaderSize + kTagSize || !std::equal(kMagic.begin(), kMagic.end(), blob.begin())) {
    return crt::FailWith(ERROR_INVALID_DATA, FALSE);
  }
  // Widened before doubling: 0x80000000 units would wrap to 0 bytes in 32 bits and pass the check
  // below.
  const uint64_t descriptionBytes = uint64_t{ReadLittleEndian32(blob.data() + 4 + kNonceSize)} * 2;
  if (blob.size() - kFixedHeaderSize - kTagSize < descriptionBytes) {
    return crt::FailWith(ERROR_INVALID_DATA, FALSE);
  }
  DWORD error = 0;
  const auto key = KeyForFlags(flags, error);
  if (!key) {
    return crt::FailWith(error, FALSE);
  }

  // For "secret" described as "login" the blob has 52 bytes: a header of 20 + 10 = 30, then 52 -
  // 30 - 16 = 6 of cipher text, then the tag from offset 36.
  const auto header = blob.first(kFixedHeaderSize + descriptionBytes);
  const auto sealed = blob.subspan(header.size(), blob.size() - header.size() - kTagSize);
  uint8_t tag[kTagSize] = {};
  std::memcpy(tag, blob.data() + blob.size() - kTagSize, kTagSize);
  Bytes opened;
  if (!RunGcm(false, *key, header.subspan(4, kNonceSize), Concatenate(header, ViewOf(entropy)), sealed, opened, tag)) {
    return crt::FailWith(ERROR_INVALID_DATA, FALSE);
  }

  BYTE* data = CopyToLocal<uint8_t>(opened);
  if (data == nullptr) {
    return crt::FailWith(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
  // Decoded only after the tag has verified, since the stored text is readable and changeable by
  // whoever holds the blob.
  if (description != nullptr) {
    std::u16string text(descriptionBytes / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<char16_t>(header[kFixedHeaderSize + 2 * i] | (header[kFixedHeaderSize + 2 * i + 1] << 8));
    }
    *description = CopyToLocal<char16_t>(text, 1);
    if (*description == nullptr) {
      // The data copy has not reached dataOut yet, so it must be released here.
      LocalFree(data);
      return crt::FailWith(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
  }
  dataOut->pbData = data;
  dataOut->cbData = static_cast<DWORD>(opened.size());
  return TRUE;
}

namespace suite::crypto {

// Keeps the override it displaced, so nested scopes restore correctly only when they end in
// reverse order.
ScopedDataProtectionKey::ScopedDataProtectionKey(const DataProtectionKey& key) : previous_(ReplaceTestKey(key)) {}

ScopedDataProtectionKey::~ScopedDataProtectionKey() { ReplaceTestKey(previous_); }

}  // namespace suite::crypto
