#pragma once

// Finds the address of the remote-content service that remote-content requests are built with. The primary
// address is taken once it resolves to a public address; until then the fallback serves, and both are
// checked again after 30 seconds and then every 30 minutes.

#include <string>

#include "app/base/runtime/AnnotatedCriticalSection.h"
#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"

// The address under its own lock: the resolver writes it, the request builder reads it.
class IpmDomainAddress {
 public:
  void Set(const std::u16string& address);
  std::u16string Get() const;

 private:
  mutable AnnotatedCriticalSection lock_;
  std::u16string address_ ZM_GUARDED_BY(lock_);
};

inline constexpr DWORD kIpmFirstRecheckMs = 30000;
inline constexpr DWORD kIpmRecheckMs = 1800000;

// "IPMv2Domain" and "IPMv2DomainFallback" of the section "Common", or their defaults.
std::u16string ReadIpmDomain();
std::u16string ReadIpmDomainFallback();

// Loopback and the private ranges 172.16/12 and 192.168/16 are refused; 10/8 is deliberately
// accepted. `address` is in network order (first byte lowest).
bool IsAcceptedIpmAddress(DWORD address);

// Runs until the primary address resolves to an accepted address, or until `stop` is signalled during a pause.
void ResolveIpmDomain(IpmDomainAddress& address, HANDLE stop);
