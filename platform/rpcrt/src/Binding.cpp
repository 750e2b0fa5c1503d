/*
 * Keeps the client's bindings and the connections under them. A handle is the address of a
 * Binding, but it counts only while the process-wide table lists it. A call takes an idle
 * connection bound to its interface or makes a new one with Connect, whose first frame names the
 * association and the interface, and Release puts the connection back afterwards. The table and
 * its users share ownership, so a binding removed from the table lives on until its last user lets
 * go.
 */
#include "Binding.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "LittleEndian.h"
#include "UnixSocket.h"
#include "rpcrt/Endpoint.h"

namespace rpcrt {

namespace {

// Sixteen random bytes, so that separate clients get distinct identifiers without agreeing on
// them.
AssociationId NewAssociationId() {
  std::random_device random;
  AssociationId id;
  for (auto& byte : id) {
    byte = static_cast<uint8_t>(random());
  }
  return id;
}

struct BindingTable {
  std::mutex mutex;
  std::map<RPC_BINDING_HANDLE, std::shared_ptr<Binding>> bindings;
};

// Built on first use, which the language guarantees happens once even when several threads arrive
// together.
BindingTable& Table() {
  static BindingTable table;
  return table;
}

constexpr size_t kGuidSize = 16;

// Writes 16 bytes that do not depend on the host's byte order: Data1 at 0, Data2 at 4, Data3 at 6,
// Data4 unchanged from 8. A Data1 of 0x11223344 goes out as 44 33 22 11. GetGuid must mirror this
// layout.
void PutGuid(const GUID& id, uint8_t* out) {
  StoreLittleEndian32(out, id.Data1);
  StoreLittleEndian16(out + 4, id.Data2);
  StoreLittleEndian16(out + 6, id.Data3);
  std::memcpy(out + 8, id.Data4, sizeof id.Data4);
}

GUID GetGuid(const uint8_t* in) {
  GUID id;
  id.Data1 = LoadLittleEndian32(in);
  id.Data2 = LoadLittleEndian16(in + 4);
  id.Data3 = LoadLittleEndian16(in + 6);
  std::memcpy(id.Data4, in + 8, sizeof id.Data4);
  return id;
}

}  // namespace

Binding::Binding(std::string endpoint) : endpoint_(std::move(endpoint)), association_(NewAssociationId()) {}

std::string Binding::NameFor(const InterfaceFormat& format) const {
  return endpoint_.empty() ? GuidText(format.id) : endpoint_;
}

// Removes the connection from the list, so no two calls share one. The longest idle match goes
// first, since Release appends. Nothing here tests whether the server has closed it meanwhile.
std::unique_ptr<FramedSocket> Binding::TakeIdle(const InterfaceFormat& format) {
  std::lock_guard lock(mutex_);
  const auto found =
      std::find_if(idle_.begin(), idle_.end(), [&format](const auto& entry) { return entry.first == format.id; });
  if (found == idle_.end()) {
    return nullptr;
  }
  std::unique_ptr<FramedSocket> connection = std::move(found->second);
  idle_.erase(found);
  return connection;
}

// The first folder with a listener answers; a folder that fails the trust check ends the search.
machine::UniqueFd Binding::ConnectFirstListener(const InterfaceFormat& format, RPC_STATUS& status) const {
  // Also the answer when there is no folder to try.
  status = RPC_S_SERVER_UNAVAILABLE;
  for (const std::filesystem::path& directory : ListenerDirectories()) {
    machine::UniqueFd fd = ConnectTrusted(directory / NameFor(format), status);
    // Only an unavailable listener lets the search go on; any other status is final and goes back
    // to the caller with an invalid descriptor.
    if (fd.IsValid() || status != RPC_S_SERVER_UNAVAILABLE) {
      return fd;
    }
  }
  return {};
}

// Works without the mutex, so a slow connect does not hold up other calls on the binding.
std::unique_ptr<FramedSocket> Binding::Connect(const InterfaceFormat& format, RPC_STATUS& status) {
  machine::UniqueFd fd = ConnectFirstListener(format, status);
  if (!fd.IsValid()) {
    return nullptr;
  }
  auto connection = std::make_unique<FramedSocket>(std::move(fd));
  const std::vector<uint8_t> body = EncodeBind(association_, format.id);
  FrameHeader header;
  header.kind = FrameKind::Bind;
  header.interfaceVersion = PackInterfaceVersion(format.majorVersion, format.minorVersion);
  header.bodyLength = static_cast<uint32_t>(body.size());
  // The Bind frame must precede every request. No answer to it is awaited here.
  if (!connection->Write(header, body)) {
    status = RPC_S_SERVER_UNAVAILABLE;
    return nullptr;
  }
  return connection;
}

void Binding::Release(const InterfaceFormat& format, std::unique_ptr<FramedSocket> connection) {
  std::lock_guard lock(mutex_);
  idle_.emplace_back(format.id, std::move(connection));
}

RPC_BINDING_HANDLE AddBinding(std::shared_ptr<Binding> binding) {
  // Taken before the move below empties the pointer.
  RPC_BINDING_HANDLE handle = binding.get();
  std::lock_guard lock(Table().mutex);
  Table().bindings.emplace(handle, std::move(binding));
  return handle;
}

// The handle is only compared, never dereferenced. The share returned keeps the binding alive even
// if another thread removes it right afterwards.
std::shared_ptr<Binding> FindBinding(RPC_BINDING_HANDLE handle) {
  std::lock_guard lock(Table().mutex);
  const auto found = Table().bindings.find(handle);
  return found == Table().bindings.end() ? nullptr : found->second;
}

bool RemoveBinding(RPC_BINDING_HANDLE handle) {
  // Declared before the lock and so destroyed after it is released: closing the binding's
  // connections does not hold up the table.
  std::shared_ptr<Binding> removed;
  std::lock_guard lock(Table().mutex);
  const auto found = Table().bindings.find(handle);
  if (found == Table().bindings.end()) {
    return false;
  }
  removed = std::move(found->second);
  Table().bindings.erase(found);
  return true;
}

std::vector<uint8_t> EncodeBind(const AssociationId& association, const GUID& interfaceId) {
  std::vector<uint8_t> body(association.size() + kGuidSize);
  std::copy(association.begin(), association.end(), body.begin());
  PutGuid(interfaceId, body.data() + association.size());
  return body;
}

bool DecodeBind(std::span<const uint8_t> body, AssociationId& association, GUID& interfaceId) {
  // Exactly 32 bytes, 16 for each identifier; with any other length the outputs stay untouched.
  if (body.size() != association.size() + kGuidSize) {
    return false;
  }
  std::copy(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(association.size()), association.begin());
  interfaceId = GetGuid(body.data() + association.size());
  return true;
}

}  // namespace rpcrt
