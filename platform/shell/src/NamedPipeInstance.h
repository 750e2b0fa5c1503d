#pragma once

// One server instance of a named pipe: at most one connected client at a time, whole messages each way.
// A message longer than the reader's buffer is handed out over several reads, each but the last
// answering ERROR_MORE_DATA, as message-mode reads do at home.

#include <memory>
#include <mutex>
#include <vector>

#include "PipeEndpoint.h"
#include "fs/ByteStream.h"
#include "machine/UniqueFd.h"

namespace shell {

class NamedPipeInstance : public fs::ByteStream {
 public:
  NamedPipeInstance(std::shared_ptr<PipeEndpoint> endpoint, bool canRead, bool canWrite);
  ~NamedPipeInstance() override;

  BOOL Connect();
  // Ends a wait for a client, now and from now on, with ERROR_OPERATION_ABORTED.
  BOOL Cancel();
  BOOL Disconnect();
  BOOL ClientProcessId(ULONG& processId);
  BOOL Read(void* buffer, DWORD toRead, DWORD& done) override;
  BOOL Write(const void* buffer, DWORD toWrite, DWORD& done) override;

 private:
  // Reads and writes run without the lock, so that a reader waiting for a message never holds up a writer;
  // the shared descriptor stays open for them even when the client is dropped meanwhile.
  std::shared_ptr<machine::UniqueFd> Connection();
  BOOL HandOutPending(void* buffer, DWORD toRead, DWORD& done);

  std::shared_ptr<PipeEndpoint> endpoint_;
  bool canRead_;
  bool canWrite_;
  std::mutex mutex_;
  std::shared_ptr<machine::UniqueFd> connection_;
  std::vector<char> pending_;
  machine::UniqueFd cancel_;  // readable once the instance's waits are cancelled  // the unread rest of a message
                              // longer than the last read's buffer
};

}  // namespace shell
