#pragma once

// A server's open context handles, each tied to the association that opened it, and the count of live
// connections per association: when an association's last connection ends, its handles run down.

#include <map>
#include <memory>
#include <mutex>

#include "Binding.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/ServerContext.h"

namespace rpcrt {

class ContextTable {
 public:
  ContextWire Add(const AssociationId& association, std::shared_ptr<ServerContext> context);
  // Null for a handle that is unknown or belongs to another association.
  std::shared_ptr<ServerContext> Find(const AssociationId& association, const ContextWire& wire) const;
  void Remove(const ContextWire& wire);
  size_t Count() const;
  bool HasContexts(const AssociationId& association) const;

  void ConnectionOpened(const AssociationId& association);
  void ConnectionClosed(const AssociationId& association);

 private:
  struct Entry {
    AssociationId association;
    std::shared_ptr<ServerContext> context;
  };

  mutable std::mutex mutex_;
  std::map<ContextWire, Entry> contexts_;
  std::map<AssociationId, int> connections_;
};

}  // namespace rpcrt
