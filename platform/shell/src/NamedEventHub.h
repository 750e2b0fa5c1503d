#pragma once

// Named events across the processes of one prefix. The first process to create a name binds an abstract
// socket for it and keeps the event's state; the others connect and mirror it. A name is free again as
// soon as its owner process ends, whatever handles others still hold. One thread moves the socket
// traffic; a SetEvent on a local handle is passed on by the thread that calls it.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "CrossProcessEvent.h"
#include "crt/WinTypes.h"
#include "machine/UniqueFd.h"

namespace shell {

class NamedEventHub : public std::enable_shared_from_this<NamedEventHub> {
 public:
  NamedEventHub();
  ~NamedEventHub();
  NamedEventHub(const NamedEventHub&) = delete;
  NamedEventHub& operator=(const NamedEventHub&) = delete;

  void Start();
  void Stop();

  // A new handle to the event of that name, or null with the last error set.
  HANDLE Create(const std::u16string& name, bool manualReset, bool initialState, bool& alreadyExisted);
  HANDLE Open(const std::u16string& name);

  // A waiter of this process took an auto-reset event; called with the wait lock held.
  void QueueTaken(const std::u16string& name);
  // SetEvent on a local handle of `event`.
  void SetShared(CrossProcessEvent& event);

 private:
  struct Entry {
    std::shared_ptr<CrossProcessEvent> event;
    bool owner = false;
    bool signaled = false;                 // the owner's true state
    machine::UniqueFd socket;              // the owner's listener, or the connection to the owner
    std::vector<machine::UniqueFd> peers;  // the owner's connected processes
    bool gone = false;                     // a mirror whose owner has ended
    pid_t ownerPid = 0;                    // of a mirror's owner
  };

  std::shared_ptr<Entry> FindLive(const std::u16string& key);
  void AwaitSocketsReleased(std::unique_lock<std::mutex>& lock);
  std::shared_ptr<Entry> Join(const std::u16string& name, bool manualReset, bool initialState, bool mayOwn,
                              bool& alreadyExisted);
  HANDLE Register(const std::shared_ptr<Entry>& entry);

  void ServeSockets();
  void Wake();
  using Mirrors = std::vector<std::pair<std::shared_ptr<CrossProcessEvent>, bool>>;
  // Both run with mutex_ held; the mirrors are applied after it is released, since that takes the wait lock.
  void OwnerChanges(Entry& entry, bool signaled, Mirrors& mirrors);
  void HandleReadable(int fd, Mirrors& mirrors);
  // Passes on the takes queued so far; a set goes only after them, so it never overtakes an earlier take.
  void SendTakes(Mirrors& mirrors);

  // Serialises joins, which may block on another process; never held with mutex_ taken first.
  std::mutex joinMutex_;
  // Held from collecting mirrors under mutex_ until they are applied, so that two threads' mirrors of one event
  // land in the order they were collected: a take's "reset" applied after a later set would lose that set.
  // Taken before mutex_ and before any wait lock, never under either.
  std::mutex applying_;
  std::mutex mutex_;
  // Counts the sockets thread's returns from poll, so that a closer knows when the sockets it closed are let go.
  uint64_t polls_ = 0;
  std::condition_variable polled_;
  std::map<std::u16string, std::shared_ptr<Entry>> entries_;
  std::vector<std::u16string> taken_;
  bool stopping_ = false;
  machine::UniqueFd wake_;
  std::thread sockets_;
};

}  // namespace shell
