#pragma once

#include <openssl/bio.h>
#include <openssl/x509.h>

namespace crypt32 {

// The libcrypto entry points that read certificates. libcrypto is loaded when a certificate is first read, not
// at the start: mapped and initialised it costs every process over 3 MiB, and most starts read none.
struct X509Library {
  decltype(&d2i_X509) decode;
  decltype(&X509_free) free;
  decltype(&X509_get_subject_name) subjectName;
  decltype(&X509_NAME_print_ex) printName;
  decltype(&BIO_s_mem) memoryMethod;
  decltype(&BIO_new) bioNew;
  decltype(&BIO_ctrl) bioControl;
  decltype(&BIO_free) bioFree;
};

// libcrypto loaded, once for the process; nullptr when it cannot be loaded.
const X509Library* LoadedX509();

}  // namespace crypt32
