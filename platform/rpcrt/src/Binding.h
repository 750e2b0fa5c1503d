#pragma once

// The runtime's record behind an RPC_BINDING_HANDLE: where to connect and the
// idle connections that later calls reuse. Every connection of one binding belongs to one association,
// which the server runs context handles down with when the association's last connection ends.

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FramedSocket.h"
#include "machine/UniqueFd.h"
#include "rpcrt/InterfaceFormat.h"
#include "rpcrt/Rpc.h"

namespace rpcrt {

using AssociationId = std::array<uint8_t, 16>;

class Binding {
 public:
  // An empty endpoint means the listener named after the interface.
  explicit Binding(std::string endpoint);

  // An idle connection to `format`'s listener, or null.
  std::unique_ptr<FramedSocket> TakeIdle(const InterfaceFormat& format);
  // Gives a connection that ended its exchange cleanly back for reuse.
  void Release(const InterfaceFormat& format, std::unique_ptr<FramedSocket> connection);
  // A new checked connection, announced with a Bind frame; null with `status` set on failure.
  std::unique_ptr<FramedSocket> Connect(const InterfaceFormat& format, RPC_STATUS& status);

  uint32_t NextCallId() { return ++lastCallId_; }

 private:
  // The listener's socket name in a folder: the interface's identifier unless the binding named an endpoint.
  std::string NameFor(const InterfaceFormat& format) const;
  machine::UniqueFd ConnectFirstListener(const InterfaceFormat& format, RPC_STATUS& status) const;

  const std::string endpoint_;
  const AssociationId association_;
  std::atomic<uint32_t> lastCallId_{0};
  std::mutex mutex_;
  // Each connection was bound to one interface; a call only ever takes one bound to its own.
  std::vector<std::pair<GUID, std::unique_ptr<FramedSocket>>> idle_;
};

RPC_BINDING_HANDLE AddBinding(std::shared_ptr<Binding> binding);
// Null for a handle that is not a live binding.
std::shared_ptr<Binding> FindBinding(RPC_BINDING_HANDLE handle);
bool RemoveBinding(RPC_BINDING_HANDLE handle);

// The body of a Bind frame, and its reading on the server side.
std::vector<uint8_t> EncodeBind(const AssociationId& association, const GUID& interfaceId);
bool DecodeBind(std::span<const uint8_t> body, AssociationId& association, GUID& interfaceId);

}  // namespace rpcrt
