// Opens a notification subscription, leaves a wait pending, says "ready" and waits to be killed.

#include <cstdio>

#include <unistd.h>

#include "engine/rpc/EngineClientInterface.h"
#include "engine/rpc/RpcClient.h"
#include "machine/Prefix.h"

// Takes the prefix root as its only argument and sets it before the first RPC call. A wrong
// argument count exits with 2, a failed open or wait with 1.
int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  machine::SetPrefixRoot(argv[1]);
  RPC_BINDING_HANDLE binding = zsp::rpc::client::createLocalBinding(u"ncalrpc");
  RPC_CLIENT_CONTEXT context = nullptr;
  if (zsp::rpc::client::invokeGuarded([&] { return OpenSubscription(binding, &context); }) != 0) {
    return 1;
  }
  RPC_ASYNC_STATE state;
  RpcAsyncInitializeHandle(&state, sizeof state);
  unsigned char* text = nullptr;
  LONG length = 0;
  if (zsp::rpc::client::invokeGuarded([&] { WaitNotification(&state, binding, context, 10000, &text, &length); })) {
    return 1;
  }
  std::printf("ready\n");
  // Output to a pipe is buffered, and this process never exits by itself, so without the flush a
  // reader would never see the line.
  std::fflush(stdout);
  while (true) {
    pause();
  }
}
