// Frames between program instances come from another process: the input goes down a socket as it would
// arrive, and every frame read from it is taken apart as a window publisher takes its requests. Nothing
// may crash or allocate what a frame only announces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "SocketChannel.h"
#include "WindowRequests.h"
#include "machine/UniqueFd.h"

namespace {

void ReadWindowRequest(shell::MessageReader& request) {
  const auto kind = request.U8();
  if (kind == shell::kFindWindow) {
    (void)request.U8();
    (void)request.Text();
  } else if (kind == shell::kSendToWindow || kind == shell::kPostToWindow) {
    (void)request.U64();
    (void)request.U32();
    (void)request.U64();
    (void)request.U64();
    (void)request.U8();
    (void)request.U64();
    (void)request.Bytes();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return 0;
  }
  machine::UniqueFd reading(ends[0]);
  machine::UniqueFd writing(ends[1]);
  std::thread sender([&] {
    for (size_t done = 0; done < size;) {
      const ssize_t count = ::write(writing.Get(), data + done, size - done);
      if (count <= 0) {
        break;
      }
      done += static_cast<size_t>(count);
    }
    ::shutdown(writing.Get(), SHUT_WR);
  });
  while (std::optional<shell::MessageReader> frame = shell::ReceiveMessageFrame(reading.Get())) {
    ReadWindowRequest(*frame);
  }
  sender.join();
  return 0;
}
