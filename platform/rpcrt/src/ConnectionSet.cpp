#include "ConnectionSet.h"

#include <algorithm>

#include "crt/Clock.h"

namespace rpcrt {

bool ConnectionSet::Start(std::shared_ptr<ServerConnection> connection) {
  std::lock_guard lock(mutex_);
  ReapFinished();
  if (connections_.size() >= limit_) {
    return false;
  }
  connections_.push_back(connection);
  connection->Start();
  return true;
}

void ConnectionSet::EndAll() {
  std::lock_guard lock(mutex_);
  for (const auto& connection : connections_) {
    connection->Shutdown();
  }
  for (const auto& connection : connections_) {
    connection->Join();
  }
  connections_.clear();
}

uint64_t ConnectionSet::ShutdownStalled(uint64_t now, uint64_t timeout) {
  std::lock_guard lock(mutex_);
  uint64_t earliest = crt::kNoDeadline;
  for (const auto& connection : connections_) {
    const uint64_t since = connection->Socket().IncompleteSince();
    if (since == crt::kNoDeadline) {
      continue;
    }
    if (since <= now && now - since >= timeout) {
      connection->Shutdown();
    } else {
      earliest = std::min(earliest, since);
    }
  }
  return earliest;
}

size_t ConnectionSet::IncompleteFrames() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(connections_.begin(), connections_.end(), [](const auto& connection) {
    return connection->Socket().IncompleteSince() != crt::kNoDeadline;
  }));
}

size_t ConnectionSet::IncompleteBytes() const {
  std::lock_guard lock(mutex_);
  size_t bytes = 0;
  for (const auto& connection : connections_) {
    bytes += connection->Socket().IncompleteBytes();
  }
  return bytes;
}

void ConnectionSet::ReapFinished() {
  std::erase_if(connections_, [](const std::shared_ptr<ServerConnection>& connection) {
    if (!connection->HasFinished()) {
      return false;
    }
    connection->Join();
    return true;
  });
}

}  // namespace rpcrt
