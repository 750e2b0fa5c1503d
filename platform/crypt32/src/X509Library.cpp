#include "X509Library.h"

#include <utility>

#include <dlfcn.h>

#include "crt/LibraryEntries.h"

namespace crypt32 {
namespace {

// The soname of OpenSSL 3's ABI, the one the headers the build compiles against describe.
constexpr const char* kCryptoSoname = "libcrypto.so.3";

// Never unloaded: OpenSSL tears its global state down at exit on its own.
const X509Library* Load() {
  void* library = dlopen(kCryptoSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  static X509Library x509{};
  const bool resolved = crt::ResolveEach(
      library, std::pair("d2i_X509", &x509.decode), std::pair("X509_free", &x509.free),
      std::pair("X509_get_subject_name", &x509.subjectName), std::pair("X509_NAME_print_ex", &x509.printName),
      std::pair("BIO_s_mem", &x509.memoryMethod), std::pair("BIO_new", &x509.bioNew),
      std::pair("BIO_ctrl", &x509.bioControl), std::pair("BIO_free", &x509.bioFree));
  if (!resolved) {
    dlclose(library);
    return nullptr;
  }
  return &x509;
}

}  // namespace

const X509Library* LoadedX509() {
  static const X509Library* const loaded = Load();
  return loaded;
}

}  // namespace crypt32
