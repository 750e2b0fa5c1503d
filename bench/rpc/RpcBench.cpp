// A null call's round trip through the runtime against a plain Unix-socket exchange of the same bytes
// (the request frame out, the reply frame back), measured in the same run with every thread of both sides
// free to run anywhere and with all of them pinned to one core; prints both ratios.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/ClientCall.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/Server.h"
#include "rpcrt/WireFormat.h"

namespace {

const rpcrt::InterfaceFormat& NullInterface() {
  static const rpcrt::InterfaceFormat format{
      {0xbe4c0001, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, 1, 0, {{"Null", false, {}}}};
  return format;
}

// Keeps the calling thread, and the threads it starts meanwhile, on the core it runs on, or leaves them
// free; puts the thread's previous placement back at the end.
class CorePlacement {
 public:
  explicit CorePlacement(bool pinned) {
    sched_getaffinity(0, sizeof previous_, &previous_);
    if (!pinned) {
      return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~CorePlacement() { sched_setaffinity(0, sizeof previous_, &previous_); }
  CorePlacement(const CorePlacement&) = delete;
  CorePlacement& operator=(const CorePlacement&) = delete;

 private:
  cpu_set_t previous_;
};

void NullCall(benchmark::State& state, bool pinned) {
  const CorePlacement placement(pinned);
  machine::TemporaryPrefix prefix;
  rpcrt::Server server(NullInterface(), {[](const std::shared_ptr<rpcrt::ServerCall>& call) { call->Complete(0); }});
  const rpcrt::StubDescriptor stub{&NullInterface(), std::malloc, std::free};
  RPC_BINDING_HANDLE binding = nullptr;
  RpcBindingFromStringBindingW(u"ncalrpc:", &binding);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rpcrt::ClientCall(stub, 0, binding, {}));
  }
  RpcBindingFree(&binding);
}

bool ReadExactly(int fd, uint8_t* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t got = read(fd, data + done, size - done);
    if (got <= 0) {
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

void PlainExchange(benchmark::State& state, bool pinned) {
  const CorePlacement placement(pinned);
  machine::TemporaryPrefix prefix;
  const std::string path = (prefix.Root() / "echo").string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  listen(listener, 1);

  const auto request = rpcrt::EncodeFrameHeader({rpcrt::FrameKind::Request, 1, 1, 0, 0});
  const std::vector<uint8_t> replyBody = rpcrt::EncodeReply(NullInterface().procedures[0], {}, 0);
  auto reply = std::vector<uint8_t>(rpcrt::kFrameHeaderSize + replyBody.size());
  std::thread echo([&] {
    const int connection = accept(listener, nullptr, nullptr);
    std::vector<uint8_t> buffer(request.size());
    while (ReadExactly(connection, buffer.data(), buffer.size())) {
      if (write(connection, reply.data(), reply.size()) < 0) {
        break;
      }
    }
    close(connection);
  });

  const int client = socket(AF_UNIX, SOCK_STREAM, 0);
  connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  std::vector<uint8_t> answer(reply.size());
  for (auto _ : state) {
    if (write(client, request.data(), request.size()) < 0 || !ReadExactly(client, answer.data(), answer.size())) {
      state.SkipWithError("echo failed");
    }
  }
  close(client);
  echo.join();
  close(listener);
}

// Medians of several repetitions, so that a busy machine disturbs the ratio less.
BENCHMARK_CAPTURE(NullCall, unpinned, false)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(PlainExchange, unpinned, false)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(NullCall, pinned, true)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(PlainExchange, pinned, true)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* placement : {"unpinned", "pinned"}) {
    const std::string suffix = std::string("/") + placement;
    if (const auto ratio = reporter.Ratio("NullCall" + suffix, "PlainExchange" + suffix)) {
      std::printf("null call / plain exchange (medians), %s: %.2f (goal <= 1.2)\n", placement, *ratio);
    }
  }
  benchmark::Shutdown();
  return 0;
}
