/*
 * Admits a server's connections and ends the stalled and idle ones, with the list guarded by one
 * mutex. Start clears out finished connections, makes room, then adds and starts the new one.
 * Ending a connection to make room or after a time-out does not remove its entry: that stays until
 * its thread has finished and a later Start reaps it, which is why places are counted by IsLive
 * and not by the size of the list.
 */
#include "ConnectionSet.h"

#include <algorithm>

#include "crt/Clock.h"

namespace rpcrt {

bool ConnectionSet::Start(std::shared_ptr<ServerConnection> connection) {
  std::lock_guard lock(mutex_);
  ReapFinished();
  if (!MakeRoomFor(connection->Peer())) {
    return false;
  }
  connections_.push_back(connection);
  connection->Start();
  return true;
}

void ConnectionSet::EndAll() {
  std::lock_guard lock(mutex_);
  // All are told to stop before the first join, so their threads wind down side by side instead of
  // one after another.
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
    // The first test protects the unsigned subtraction: a wait that began at tick 105, seen with a
    // now of 100, would otherwise wrap to a huge age and count as expired.
    if (since <= now && now - since >= timeout) {
      connection->Shutdown();
    } else {
      // This is the tick the wait began, not its deadline; ConnectionWatch adds the time-out
      // itself.
      earliest = std::min(earliest, since);
    }
  }
  return earliest;
}

uint64_t ConnectionSet::EndIdle(uint64_t now, uint64_t timeout) {
  std::lock_guard lock(mutex_);
  uint64_t next = crt::kNoDeadline;
  for (const auto& connection : connections_) {
    if (!connection->IsLive()) {
      continue;
    }
    const std::optional<IdleMark> idle = connection->Idle();
    // With a time-out of 50 at tick 100, a connection idle since 40 is due, one idle since 80 asks
    // for a look at 130, and one in use asks for 150.
    const bool due = idle && idle->since <= now && now - idle->since >= timeout;
    if (due && connection->EndIfStillIdle(*idle)) {
      continue;
    }
    // One in use, or put to use just now, cannot fall due before a full time-out from now.
    next = std::min(next, idle && !due ? idle->since + timeout : now + timeout);
  }
  return next;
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

bool ConnectionSet::MakeRoomFor(uid_t peer) {
  size_t live = 0;
  size_t ofPeer = 0;
  for (const auto& connection : connections_) {
    if (connection->IsLive()) {
      ++live;
      ofPeer += connection->Peer() == peer ? 1 : 0;
    }
  }
  // The peer's own limit is tested first, so a user who has reached it gives up one of their own
  // places, even when the whole set is full, and cannot push out others.
  if (ofPeer >= peerLimit_) {
    return Displace([peer](const ServerConnection& connection) { return connection.Peer() == peer; });
  }
  if (live >= limit_) {
    return Displace([](const ServerConnection&) { return true; });
  }
  return true;
}

bool ConnectionSet::Displace(const std::function<bool(const ServerConnection&)>& eligible) {
  return EndLeastRecentlyUsed(eligible) || EndLongestStalled(eligible);
}

bool ConnectionSet::EndLeastRecentlyUsed(const std::function<bool(const ServerConnection&)>& eligible) {
  std::vector<std::pair<IdleMark, ServerConnection*>> idle;
  for (const auto& connection : connections_) {
    if (!connection->IsLive() || !eligible(*connection)) {
      continue;
    }
    if (const std::optional<IdleMark> mark = connection->Idle()) {
      idle.emplace_back(*mark, connection.get());
    }
  }
  std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first.order < b.first.order; });
  // Stops at the first connection that really ends. One put to use after its mark was taken
  // refuses, and the next oldest is tried.
  return std::any_of(idle.begin(), idle.end(),
                     [](const auto& entry) { return entry.second->EndIfStillIdle(entry.first); });
}

bool ConnectionSet::EndLongestStalled(const std::function<bool(const ServerConnection&)>& eligible) {
  std::vector<std::pair<uint64_t, ServerConnection*>> stalled;
  for (const auto& connection : connections_) {
    const uint64_t since = connection->StalledSince();
    if (connection->IsLive() && since != crt::kNoDeadline && eligible(*connection)) {
      stalled.emplace_back(since, connection.get());
    }
  }
  std::sort(stalled.begin(), stalled.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The longest wait is tried first; when EndIfStalled refuses, the next one gets its turn.
  return std::any_of(stalled.begin(), stalled.end(), [](const auto& entry) { return entry.second->EndIfStalled(); });
}

size_t ConnectionSet::IdleCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(connections_.begin(), connections_.end(), [](const auto& connection) {
    return connection->IsLive() && connection->Idle().has_value();
  }));
}

// Connections still running are skipped, so Start does not wait here for a peer while it holds the
// lock.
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
