#include "CipherLibrary.h"

#include <utility>

#include <dlfcn.h>

#include "crt/LibraryEntries.h"

namespace suite::crypto {
namespace {

// The soname of OpenSSL 3's ABI, the one the headers the build compiles against describe.
constexpr const char* kCryptoSoname = "libcrypto.so.3";

// Never unloaded: OpenSSL tears its global state down at exit on its own.
const CipherLibrary* Load() {
  void* library = dlopen(kCryptoSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  static CipherLibrary cipher{};
  const bool resolved = crt::ResolveEach(
      library, std::pair("EVP_CIPHER_CTX_new", &cipher.contextNew),
      std::pair("EVP_CIPHER_CTX_free", &cipher.contextFree), std::pair("EVP_CIPHER_CTX_ctrl", &cipher.contextControl),
      std::pair("EVP_aes_256_gcm", &cipher.aes256Gcm), std::pair("EVP_EncryptInit_ex", &cipher.encryptInit),
      std::pair("EVP_EncryptUpdate", &cipher.encryptUpdate), std::pair("EVP_EncryptFinal_ex", &cipher.encryptFinal),
      std::pair("EVP_DecryptInit_ex", &cipher.decryptInit), std::pair("EVP_DecryptUpdate", &cipher.decryptUpdate),
      std::pair("EVP_DecryptFinal_ex", &cipher.decryptFinal), std::pair("RAND_bytes", &cipher.randomBytes));
  if (!resolved) {
    dlclose(library);
    return nullptr;
  }
  return &cipher;
}

}  // namespace

const CipherLibrary* LoadedCipher() {
  static const CipherLibrary* const loaded = Load();
  return loaded;
}

}  // namespace suite::crypto
