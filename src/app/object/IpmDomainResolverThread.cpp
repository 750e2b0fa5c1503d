#include "app/object/IpmDomainResolverThread.h"

#include "app/object/IpmDomainResolver.h"
#include "crt/ErrorCodes.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"
#include "win32/Waits.h"

IpmDomainResolverThread::IpmDomainResolverThread(IpmDomainAddress& address) : address_(address) {}

IpmDomainResolverThread::~IpmDomainResolverThread() { Stop(INFINITE); }

DWORD IpmDomainResolverThread::Run(LPVOID parameter) {
  auto* resolver = static_cast<IpmDomainResolverThread*>(parameter);
  if (resolver == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  ResolveIpmDomain(resolver->address_, resolver->stop_.get());
  return 0;
}

// A request built before the resolver's first answer would otherwise have no address at all, only its query.
void IpmDomainResolverThread::Start() {
  address_.Set(ReadIpmDomain());
  stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  thread_.reset(CreateThread(nullptr, 0, &IpmDomainResolverThread::Run, this, 0, nullptr));
}

void IpmDomainResolverThread::Stop(DWORD waitMs) {
  if (thread_) {
    SetEvent(stop_.get());
    WaitForSingleObject(thread_.get(), waitMs);
  }
  thread_.reset();
  stop_.reset();
}
