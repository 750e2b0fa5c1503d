#pragma once

// The SSL exception block of alert kind 8: the web shield's question about a secure connection whose certificate
// has problems, and the certificate the alert page's viewer shows. The caller keeps the bytes and the texts; the
// dialog writes only the two answer cells.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "crt/WinTypes.h"

struct SslExceptionRecord {
  // Written on OK: 1 accept.
  int32_t answer = 0;
  // Written on OK: 1 when the decision is to be remembered.
  int32_t remember = 0;
  // The certificate's encoded bytes.
  const BYTE* certificate = nullptr;
  DWORD certificateSize = 0;
  // Optional chain blob: entries of a 32-bit little-endian length followed by that many bytes of one encoded
  // certificate.
  const BYTE* chain = nullptr;
  DWORD chainSize = 0;
  // 0: the exception cannot be stored.
  int32_t exceptionStorable = 0;
  LPCWSTR location = nullptr;
  // The problems text, one line per problem.
  LPCWSTR problems = nullptr;

  bool HoldsCertificate() const { return certificate != nullptr && certificateSize != 0; }
  bool HoldsChain() const { return chain != nullptr && chainSize != 0; }
};

// The encoded certificates of a chain blob in order. The walk stops at the blob's size and at the first entry
// whose length does not fit in what is left, so a truncated or lying blob never reads past its end.
std::vector<std::span<const BYTE>> ChainCertificates(std::span<const BYTE> blob);
