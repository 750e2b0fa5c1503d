/*
 * Keeps contexts in a map keyed by random wire handles and finds them only for the association
 * that added them. One mutex guards the handles and the connection counts together, so an
 * association's last close and the removal of its handles are a single step to other threads.
 * Contexts are shared pointers, so one that Find returned outlives its removal from the table.
 */
#include "ContextTable.h"

#include <algorithm>
#include <random>
#include <vector>

namespace rpcrt {

namespace {

ContextWire NewContextWire() {
  std::random_device random;
  ContextWire wire{};
  // The first four bytes are attributes, zero here; the rest is the handle's identity.
  for (size_t i = 4; i < wire.size(); ++i) {
    wire[i] = static_cast<uint8_t>(random());
  }
  return wire;
}

}  // namespace

ContextWire ContextTable::Add(const AssociationId& association, std::shared_ptr<ServerContext> context) {
  std::lock_guard lock(mutex_);
  ContextWire wire;
  // An all-zero wire reads as the null context and a used one would name two contexts, so either
  // is drawn again.
  do {
    wire = NewContextWire();
  } while (IsNullContext(wire) || contexts_.count(wire));
  contexts_.emplace(wire, Entry{association, std::move(context)});
  return wire;
}

std::shared_ptr<ServerContext> ContextTable::Find(const AssociationId& association, const ContextWire& wire) const {
  std::lock_guard lock(mutex_);
  const auto found = contexts_.find(wire);
  if (found == contexts_.end() || found->second.association != association) {
    return nullptr;
  }
  return found->second.context;
}

void ContextTable::Remove(const ContextWire& wire) {
  // Declared before the lock so that it is destroyed after it: if this is the last reference, the
  // context's destructor runs with the mutex free.
  std::shared_ptr<ServerContext> removed;
  std::lock_guard lock(mutex_);
  const auto found = contexts_.find(wire);
  if (found == contexts_.end()) {
    return;
  }
  removed = std::move(found->second.context);
  contexts_.erase(found);
}

size_t ContextTable::Count() const {
  std::lock_guard lock(mutex_);
  return contexts_.size();
}

bool ContextTable::HasContexts(const AssociationId& association) const {
  std::lock_guard lock(mutex_);
  return std::any_of(contexts_.begin(), contexts_.end(),
                     [&association](const auto& entry) { return entry.second.association == association; });
}

void ContextTable::ConnectionOpened(const AssociationId& association) {
  std::lock_guard lock(mutex_);
  ++connections_[association];
}

void ContextTable::ConnectionClosed(const AssociationId& association) {
  std::vector<std::shared_ptr<ServerContext>> orphans;
  {
    std::lock_guard lock(mutex_);
    // With two connections open, the first close leaves 1 and returns; the second reaches 0 and
    // takes the handles.
    if (--connections_[association] > 0) {
      return;
    }
    connections_.erase(association);
    for (auto entry = contexts_.begin(); entry != contexts_.end();) {
      if (entry->second.association == association) {
        orphans.push_back(std::move(entry->second.context));
        entry = contexts_.erase(entry);
      } else {
        ++entry;
      }
    }
  }
  // Runs after the lock is released, because the mutex is not recursive and a rundown that used
  // the table would deadlock.
  for (const auto& orphan : orphans) {
    orphan->Rundown();
  }
}

}  // namespace rpcrt
