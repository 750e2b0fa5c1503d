/*
 * Shares named events between processes over sockets. The process that binds an event's address
 * owns its state; others connect, get a hello with the event's settings, send kSet and kTaken, and
 * are told of changes with kState. One thread, in ServeSockets, polls the sockets, while callers'
 * threads create, open and set events. joinMutex_ keeps joins apart, applying_ orders the changes
 * to mirrors, and mutex_ guards the shared tables; mutex_ is the last to be taken and is released
 * before mirrors change.
 */
#include "NamedEventHub.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SocketChannel.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/NameFold.h"

namespace shell {
namespace {

// The processes must agree on these numbers. kHello carries the manual-reset and signaled flags,
// kState carries one flag, and the other two carry nothing more.
enum MessageKind : uint8_t { kHello = 1, kState = 2, kSet = 3, kTaken = 4 };

bool SendKind(int fd, MessageKind kind, std::optional<bool> flag = std::nullopt) {
  MessageWriter message;
  message.U8(kind);
  if (flag) {
    message.U8(*flag ? 1 : 0);
  }
  return SendMessageFrame(fd, message);
}

// A mirror learns of its owner's end from its socket, on the sockets thread; a name asked for again
// right after must not wait for that, so the owner's process is looked at directly.
bool ProcessLives(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The line reads like "42 (name) S ...". The name may itself hold brackets, so the last one is
  // sought, and the state letter stands two places after it. Z is a zombie and X a dead process; a
  // missing file gives empty text and counts as ended.
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

// A failed query gives 0, which has no /proc entry, so FindLive treats that owner as ended.
pid_t PeerPid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 ? credentials.pid : 0;
}

void ApplyMirrors(const std::vector<std::pair<std::shared_ptr<CrossProcessEvent>, bool>>& mirrors) {
  for (const auto& [event, signaled] : mirrors) {
    event->MirrorState(signaled);
  }
}

}  // namespace

NamedEventHub::NamedEventHub() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

NamedEventHub::~NamedEventHub() { Stop(); }

void NamedEventHub::Start() {
  sockets_ = std::thread([this] { ServeSockets(); });
}

void NamedEventHub::Stop() {
  {
    std::lock_guard lock(mutex_);
    // The destructor calls Stop too, so a second call must do nothing.
    if (stopping_ || !sockets_.joinable()) {
      return;
    }
    stopping_ = true;
  }
  Wake();
  // Joined without holding mutex_, which the thread needs in order to see stopping_.
  sockets_.join();
}

void NamedEventHub::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
}

std::shared_ptr<NamedEventHub::Entry> NamedEventHub::FindLive(const std::u16string& key) {
  std::unique_lock lock(mutex_);
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    return nullptr;
  }
  const Entry& entry = *found->second;
  // Like a kernel object, a name lives while a handle to it does, here or in a peer: a check that asks again
  // must not read the answer a closed event kept.
  const bool unheld = entry.event.use_count() == 1 && entry.peers.empty();
  // The 1 in use_count is the table's own reference. A joined event whose owner has ended is
  // dropped even while handles to it remain; those then act for this process alone.
  if (unheld || entry.gone || (!entry.owner && !ProcessLives(entry.ownerPid))) {
    entries_.erase(found);
    AwaitSocketsReleased(lock);
    return nullptr;
  }
  return found->second;
}

// A socket closed while the sockets thread polls it stays bound until the poll returns, and a name made again
// at once would find the old listener, which nobody answers any more.
void NamedEventHub::AwaitSocketsReleased(std::unique_lock<std::mutex>& lock) {
  if (!sockets_.joinable()) {
    return;
  }
  const uint64_t seen = polls_;
  // Wake ends the running poll, and the wait gives up mutex_ so that the sockets thread can take
  // it and count that poll.
  Wake();
  polled_.wait(lock, [&] { return polls_ != seen || stopping_; });
}

std::shared_ptr<NamedEventHub::Entry> NamedEventHub::Join(const std::u16string& name, bool manualReset,
                                                          bool initialState, bool mayOwn, bool& alreadyExisted) {
  const std::string address = AbstractName("event", name);
  // The owner may end between a failed bind and the connect: then try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto entry = std::make_shared<Entry>();
    if (mayOwn) {
      entry->socket = ListenOn(address);
      if (entry->socket.IsValid()) {
        entry->owner = true;
        entry->signaled = initialState;
        entry->event = std::make_shared<CrossProcessEvent>(name, manualReset, initialState, weak_from_this());
        alreadyExisted = false;
        return entry;
      }
    }
    entry->socket = ConnectTo(address);
    auto hello = entry->socket.IsValid() ? ReceiveMessageFrame(entry->socket.Get()) : std::nullopt;
    auto kind = hello ? hello->U8() : std::nullopt;
    auto ownerManual = hello ? hello->U8() : std::nullopt;
    auto ownerSignaled = hello ? hello->U8() : std::nullopt;
    if (kind == kHello && ownerManual && ownerSignaled) {
      // The owner's settings, which arrive in the hello, win over those asked for here.
      entry->event =
          std::make_shared<CrossProcessEvent>(name, *ownerManual != 0, *ownerSignaled != 0, weak_from_this());
      entry->ownerPid = PeerPid(entry->socket.Get());
      alreadyExisted = true;
      return entry;
    }
  }
  return nullptr;
}

HANDLE NamedEventHub::Register(const std::shared_ptr<Entry>& entry) {
  {
    std::lock_guard lock(mutex_);
    entries_[machine::FoldName(entry->event->Name())] = entry;
  }
  // A poll already running does not know the new socket; waking the thread makes it build its list
  // again.
  Wake();
  return win32::InsertHandle(entry->event);
}

HANDLE NamedEventHub::Create(const std::u16string& name, bool manualReset, bool initialState, bool& alreadyExisted) {
  // Held over both the look-up and the join, or two threads asking for one name could both miss it
  // in the table and make two entries.
  std::lock_guard joining(joinMutex_);
  if (auto entry = FindLive(machine::FoldName(name))) {
    alreadyExisted = true;
    return win32::InsertHandle(entry->event);
  }
  auto entry = Join(name, manualReset, initialState, true, alreadyExisted);
  if (!entry) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return Register(entry);
}

HANDLE NamedEventHub::Open(const std::u16string& name) {
  std::lock_guard joining(joinMutex_);
  if (auto entry = FindLive(machine::FoldName(name))) {
    return win32::InsertHandle(entry->event);
  }
  bool alreadyExisted = false;
  // mayOwn is false, so opening cannot create an event; the two flags before it go unused, since
  // the hello supplies them.
  auto entry = Join(name, false, false, false, alreadyExisted);
  if (!entry) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return Register(entry);
}

void NamedEventHub::QueueTaken(const std::u16string& name) {
  {
    std::lock_guard lock(mutex_);
    // Only queued here: the sockets thread or the next SetShared, whichever comes first, sends it
    // on.
    taken_.push_back(machine::FoldName(name));
  }
  Wake();
}

void NamedEventHub::OwnerChanges(Entry& entry, bool signaled, Mirrors& mirrors) {
  entry.signaled = signaled;
  // A peer that can no longer be sent to is dropped in the same pass.
  std::erase_if(entry.peers, [&](const machine::UniqueFd& peer) { return !SendKind(peer.Get(), kState, signaled); });
  mirrors.emplace_back(entry.event, signaled);
}

void NamedEventHub::SendTakes(Mirrors& mirrors) {
  for (const std::u16string& key : std::exchange(taken_, {})) {
    auto found = entries_.find(key);
    if (found == entries_.end() || found->second->gone) {
      continue;
    }
    if (found->second->owner) {
      OwnerChanges(*found->second, false, mirrors);
    } else {
      SendKind(found->second->socket.Get(), kTaken);
    }
  }
}

void NamedEventHub::SetShared(CrossProcessEvent& event) {
  // applying_ stays held until the mirrors are changed, so they change in the same order as the
  // states. mutex_ is released earlier, as a woken waiter's Acquire needs it in QueueTaken.
  std::lock_guard ordered(applying_);
  Mirrors mirrors;
  bool alone = false;
  {
    std::lock_guard lock(mutex_);
    // Earlier takes go out first; sent after this set, they would clear it.
    SendTakes(mirrors);
    auto found = entries_.find(machine::FoldName(event.Name()));
    // A handle outliving its owner's name is an event of this process alone.
    const bool shared = found != entries_.end() && found->second->event.get() == &event && !found->second->gone;
    if (shared && found->second->owner) {
      OwnerChanges(*found->second, true, mirrors);
    } else {
      // When kSet is sent, the mirror changes once the owner answers with kState; when it cannot
      // be sent, the mirror is set here.
      alone = !shared || !SendKind(found->second->socket.Get(), kSet);
    }
  }
  ApplyMirrors(mirrors);
  if (alone) {
    event.MirrorState(true);
  }
}

void NamedEventHub::HandleReadable(int fd, Mirrors& mirrors) {
  for (auto& [key, entry] : entries_) {
    if (entry->gone) {
      continue;
    }
    if (entry->socket.Get() == fd && entry->owner) {
      machine::UniqueFd peer = AcceptPeer(fd);
      if (peer.IsValid()) {
        MessageWriter hello;
        hello.U8(kHello).U8(entry->event->ManualReset() ? 1 : 0).U8(entry->signaled ? 1 : 0);
        // The hello and the new place in the list fall under one hold of mutex_, so the peer
        // misses no change between them.
        if (SendMessageFrame(peer.Get(), hello)) {
          entry->peers.push_back(std::move(peer));
        }
      }
      return;
    }
    if (entry->socket.Get() == fd) {
      auto message = ReceiveMessageFrame(fd);
      auto kind = message ? message->U8() : std::nullopt;
      auto flag = message ? message->U8() : std::nullopt;
      if (!message) {
        // The link to the owner has ended. The event stays for its handles, and FindLive removes
        // the entry when the name is next looked up.
        entry->gone = true;
        entry->socket.Reset();
      } else if (kind == kState && flag) {
        mirrors.emplace_back(entry->event, *flag != 0);
      }
      return;
    }
    for (auto peer = entry->peers.begin(); peer != entry->peers.end(); ++peer) {
      if (peer->Get() != fd) {
        continue;
      }
      auto message = ReceiveMessageFrame(fd);
      auto kind = message ? message->U8() : std::nullopt;
      if (!message) {
        entry->peers.erase(peer);
      } else if (kind == kSet) {
        OwnerChanges(*entry, true, mirrors);
      } else if (kind == kTaken && !entry->event->ManualReset()) {
        OwnerChanges(*entry, false, mirrors);
      }
      // OwnerChanges and erase can both invalidate `peer`, so the loop must not go on from here.
      return;
    }
  }
}

void NamedEventHub::ServeSockets() {
  for (;;) {
    std::vector<pollfd> descriptors{{wake_.Get(), POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        return;
      }
      for (const auto& [key, entry] : entries_) {
        if (!entry->gone) {
          descriptors.push_back({entry->socket.Get(), POLLIN, 0});
        }
        for (const auto& peer : entry->peers) {
          descriptors.push_back({peer.Get(), POLLIN, 0});
        }
      }
    }
    // A failed poll, as when a signal interrupts it, is tried again with a fresh list.
    if (::poll(descriptors.data(), descriptors.size(), -1) < 0) {
      continue;
    }
    // Taken before mutex_, as in SetShared; the opposite order could deadlock the two.
    std::lock_guard ordered(applying_);
    Mirrors mirrors;
    {
      std::lock_guard lock(mutex_);
      // Left unread, the eventfd would stay readable and the next poll would return at once.
      if ((descriptors[0].revents & POLLIN) != 0) {
        uint64_t drained = 0;
        [[maybe_unused]] const ssize_t read = ::read(wake_.Get(), &drained, sizeof drained);
      }
      // The poll has now let go of sockets closed in the meantime, which is what
      // AwaitSocketsReleased waits for.
      ++polls_;
      polled_.notify_all();
      // Done before the messages are read, so that a set among them is not cleared by an older
      // local take.
      SendTakes(mirrors);
      for (size_t index = 1; index < descriptors.size(); ++index) {
        // Hang-ups and errors count too, since a failed read is how HandleReadable learns that a
        // link has closed.
        if (descriptors[index].revents != 0) {
          HandleReadable(descriptors[index].fd, mirrors);
        }
      }
    }
    ApplyMirrors(mirrors);
  }
}

}  // namespace shell
