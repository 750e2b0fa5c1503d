#pragma once

// One server instance of a named pipe: at most one connected client at a time, whole messages each way.
// A message longer than the reader's buffer is handed out over several reads, each but the last
// answering ERROR_MORE_DATA, as message-mode reads do at home.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PipeEndpoint.h"
#include "fs/ByteStream.h"
#include "machine/PeerProcess.h"
#include "machine/UniqueFd.h"

namespace shell {

class NamedPipeInstance : public fs::ByteStream {
 public:
  NamedPipeInstance(std::shared_ptr<PipeEndpoint> endpoint, bool canRead, bool canWrite);
  ~NamedPipeInstance() override;

  // Waits for a client, takes its process (machine::PeerProcess) and admits it; a client that sent anything
  // before it was admitted is dropped unread and the wait goes on.
  BOOL Connect();
  // Ends a wait for a client, and a read waiting for a message, now and from now on, with ERROR_OPERATION_ABORTED.
  BOOL Cancel();
  BOOL Disconnect();
  BOOL ClientProcessId(ULONG& processId);
  BOOL ClientPeer(std::shared_ptr<const machine::PeerProcess>& peer);
  // A message written by any process but the client's is not handed out: the client is dropped, and the read
  // fails with ERROR_BROKEN_PIPE.
  BOOL Read(void* buffer, DWORD toRead, DWORD& done) override;
  BOOL Write(const void* buffer, DWORD toWrite, DWORD& done) override;

 private:
  // Reads and writes run without the lock, so that a reader waiting for a message never holds up a writer;
  // the shared descriptor stays open for them even when the client is dropped meanwhile.
  std::shared_ptr<machine::UniqueFd> Connection();
  BOOL HandOutPending(void* buffer, DWORD toRead, DWORD& done);
  // Waits until a message is there to read: false, with the last error set, when the wait was cancelled.
  bool AwaitMessage(int fd);

  std::shared_ptr<PipeEndpoint> endpoint_;
  bool canRead_;
  bool canWrite_;
  std::mutex mutex_;
  std::shared_ptr<machine::UniqueFd> connection_;
  std::shared_ptr<const machine::PeerProcess> client_;
  // The unread rest of a message longer than the last read's buffer.
  std::vector<char> pending_;
  // Readable once the instance's waits are cancelled.
  machine::UniqueFd cancel_;
};

}  // namespace shell
