#pragma once

// DER-encoded self-signed X.509 certificates for tests.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace crypt32::testing {

// A certificate whose subject (and issuer) is "CN=<commonName>".
std::vector<BYTE> MakeCertificate(const std::string& commonName);

}  // namespace crypt32::testing
