#pragma once

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace suite::crypto {

// The libcrypto entry points data protection calls. libcrypto is loaded when data is first protected or
// opened, not at the start: mapped and initialised it costs every process over 3 MiB, and most starts never
// protect anything.
struct CipherLibrary {
  decltype(&EVP_CIPHER_CTX_new) contextNew;
  decltype(&EVP_CIPHER_CTX_free) contextFree;
  decltype(&EVP_CIPHER_CTX_ctrl) contextControl;
  decltype(&EVP_aes_256_gcm) aes256Gcm;
  decltype(&EVP_EncryptInit_ex) encryptInit;
  decltype(&EVP_EncryptUpdate) encryptUpdate;
  decltype(&EVP_EncryptFinal_ex) encryptFinal;
  decltype(&EVP_DecryptInit_ex) decryptInit;
  decltype(&EVP_DecryptUpdate) decryptUpdate;
  decltype(&EVP_DecryptFinal_ex) decryptFinal;
  decltype(&RAND_bytes) randomBytes;
};

// libcrypto loaded, once for the process; nullptr when it cannot be loaded.
const CipherLibrary* LoadedCipher();

}  // namespace suite::crypto
