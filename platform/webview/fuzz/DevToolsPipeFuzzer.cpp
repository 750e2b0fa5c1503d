// Any bytes Chromium's end of the DevTools pipe can write: framed at the NULs, parsed and handed to the replies
// and listeners waited for, or skipped, or ending the connection as broken past its bound; never a crash, an
// exception or a hang. The first byte's lowest bit picks a bound a text can pass here.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "chromium/PipeConnection.h"
#include "machine/UniqueFd.h"

namespace {

constexpr size_t kShortBound = 512;
// What a pipe holds unread: the peer's write never waits on a reader that stopped at the bound.
constexpr size_t kPipeRoom = size_t{60} * 1024;
constexpr DWORD kNoLimit = 0xFFFFFFFF;

struct Pipe {
  machine::UniqueFd read;
  machine::UniqueFd write;
};

Pipe MakePipe() {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    return {};
  }
  return {machine::UniqueFd(ends[0]), machine::UniqueFd(ends[1])};
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using webview::chromium::PipeConnection;
  const std::string_view input(reinterpret_cast<const char*>(data), std::min(size, kPipeRoom));
  Pipe commands = MakePipe();
  Pipe replies = MakePipe();
  if (!commands.write.IsValid() || !replies.write.IsValid()) {
    return 0;
  }
  const size_t bound = !input.empty() && (input[0] & 1) != 0 ? kShortBound : webview::chromium::kLongestText;
  PipeConnection connection(
      std::move(commands.write), std::move(replies.read), [](PipeConnection::End) {}, bound);
  // Without the library's threads the answers are dropped, as after its shutdown; what leads to them still runs.
  for (const char* method : {"Page.loadEventFired", "Runtime.bindingCalled", "Fetch.requestPaused"}) {
    connection.Listen(method, TID_UI, [](const std::string&, const Json::Value&) {});
  }
  for (int command = 0; command < 3; ++command) {
    connection.Send(command == 0 ? "" : "S1", "Page.navigate", Json::Value(Json::objectValue),
                    [](const Json::Value&, const std::string&) {});
  }
  // The peer writes only now, so every input meets the same listeners and awaited replies.
  WriteAll(replies.write.Get(), input);
  replies.write.Reset();
  connection.WaitUntilPeerEnded(kNoLimit);
  return 0;
}
