#pragma once

// Host names for the connections list without blocking the user-interface thread. The list asks for a name; a
// worker of the resolver takes the requests in arrival order, answers from its cache or by reverse lookup, keeps
// the answer in the cache and posts it to the list's window. The list reads the cache directly too, so an
// address resolved once is shown by name at once from then on.
//
// The worker shares only the resolver's state (cache, queue, window, stop flag), never the resolver: ending the
// resolver stops the worker's posts at once and wakes it when it waits for requests; whichever ends last frees
// the state.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "suite/ip/IpAddress.h"

using ZfwConnectionKey = std::array<uint8_t, 16>;

// A request, and the result the window receives: WM_APP with wparam kResolvedNameNotification and the record's
// address as lparam. The receiver owns the record and deletes it.
struct Zfw_ResolveRequest {
  ip::addr address;
  std::u16string name;   // empty in a request
  int32_t endpoint = 0;  // 1 for the connection's remote address, 0 for its local one
  ZfwConnectionKey connectionKey{};
};

inline constexpr WPARAM kResolvedNameNotification = 6;

// The name of an address: the host name, or its numeric text when the lookup fails; empty for family 0.
using ReverseLookup = std::function<std::u16string(const ip::addr&)>;

struct AddressResolverState;

class Zfw_AddressResolver {
 public:
  Zfw_AddressResolver(HWND window, ReverseLookup lookup);
  ~Zfw_AddressResolver();
  Zfw_AddressResolver(const Zfw_AddressResolver&) = delete;
  Zfw_AddressResolver& operator=(const Zfw_AddressResolver&) = delete;

  // Queues the address for the worker (started at the first request; a failed start is tried again at the
  // next one). False, and the request dropped, while more than 2000 requests wait.
  bool Request(const ip::addr& address, int32_t endpoint, const ZfwConnectionKey& key);
  // The cached name of the address. A name stored more than 720,000 seconds ago is erased and not answered, so
  // the address is looked up again.
  bool LookupCached(const ip::addr& address, std::u16string& name);

 private:
  void StartWorker();

  std::shared_ptr<AddressResolverState> state_;
};

// A resolver whose results go to `window`, looking names up through the suite's reverse lookup.
std::unique_ptr<Zfw_AddressResolver> CreateAddressResolver(HWND window);
