/*
 * Tries the host as a numeric address on the calling thread, and otherwise starts a detached
 * thread and waits for its eventfd or an interruption. The thread stores its result under the
 * mutex and only then signals, so a waiter that sees the signal finds the lookup finished.
 */
#include "HostResolver.h"

#include <cstdint>
#include <system_error>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "crt/ErrorCodes.h"
#include "crt/Lock.h"
#include "machine/UniqueFd.h"

namespace suite::http {
namespace {

// What the lookup thread and the waiting request share; the last of the two to let go frees it.
struct Lookup {
  std::string host;
  std::string service;
  machine::UniqueFd done{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  crt::Mutex mutex;
  AddressList addresses ZM_GUARDED_BY(mutex);
};

addrinfo Hints(int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  return hints;
}

AddressList GetAddresses(const std::string& host, const std::string& service, int flags) {
  const addrinfo hints = Hints(flags);
  addrinfo* list = nullptr;
  // The error code is dropped: a temporary failure and an unknown name both give an empty list,
  // which Found turns into ERROR_INTERNET_NAME_NOT_RESOLVED.
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0) {
    return nullptr;
  }
  return AddressList(list);
}

void LookUp(const std::shared_ptr<Lookup>& lookup) {
  AddressList addresses = GetAddresses(lookup->host, lookup->service, 0);
  {
    crt::MutexLock lock(lookup->mutex);
    lookup->addresses = std::move(addresses);
  }
  const uint64_t one = 1;
  static_cast<void>(::write(lookup->done.Get(), &one, sizeof(one)));
}

Resolution Found(AddressList addresses) {
  const DWORD status = addresses ? ERROR_SUCCESS : ERROR_INTERNET_NAME_NOT_RESOLVED;
  return {std::move(addresses), status};
}

Resolution LookUpAside(const std::string& host, const std::string& service, const InterruptibleWait& wait) {
  const auto lookup = std::make_shared<Lookup>();
  if (!lookup->done.IsValid()) {
    return {nullptr, ERROR_NOT_ENOUGH_MEMORY};
  }
  // Both must be set before the thread starts, because it reads them without taking the mutex.
  lookup->host = host;
  lookup->service = service;
  try {
    std::thread([lookup] { LookUp(lookup); }).detach();
  } catch (const std::system_error&) {
    return {nullptr, ERROR_NOT_ENOUGH_MEMORY};
  }
  if (!wait.Until(lookup->done.Get(), POLLIN)) {
    return {nullptr, ERROR_OPERATION_ABORTED};
  }
  crt::MutexLock lock(lookup->mutex);
  return Found(std::move(lookup->addresses));
}

}  // namespace

Resolution ResolveHost(const std::string& host, unsigned short port, const InterruptibleWait& wait) {
  const std::string service = std::to_string(port);
  // With AI_NUMERICHOST getaddrinfo rejects a name without looking it up, so this call does not
  // wait on a name server: "localhost" fails here and goes on to the thread.
  if (AddressList numeric = GetAddresses(host, service, AI_NUMERICHOST | AI_NUMERICSERV)) {
    return {std::move(numeric), ERROR_SUCCESS};
  }
  return LookUpAside(host, service, wait);
}

}  // namespace suite::http
