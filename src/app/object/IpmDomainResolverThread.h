#pragma once

// The remote-content address resolver's own thread. The configured address serves until the resolver has
// answered. The thread is told to end through its stop event, and the object's end waits for it as long as it
// takes, so no resolver outlives the address it writes into.

#include "crt/WinTypes.h"
#include "win32/UniqueHandle.h"

class IpmDomainAddress;

// How long exit waits for the resolver to end once told to.
inline constexpr DWORD kResolverStopMs = 1000;

class IpmDomainResolverThread {
 public:
  explicit IpmDomainResolverThread(IpmDomainAddress& address);
  ~IpmDomainResolverThread();
  IpmDomainResolverThread(const IpmDomainResolverThread&) = delete;
  IpmDomainResolverThread& operator=(const IpmDomainResolverThread&) = delete;

  void Start();
  // Tells the resolver to end and waits at most `waitMs` for it; the handles are closed in any case.
  void Stop(DWORD waitMs);
  // Null before the start and after the stop.
  HANDLE Handle() const { return thread_.get(); }

  // The thread's procedure; ERROR_INVALID_PARAMETER without its object.
  static DWORD Run(LPVOID resolver);

 private:
  IpmDomainAddress& address_;
  // Signalled to end the resolver's pause.
  win32::UniqueHandle stop_;
  win32::UniqueHandle thread_;
};
