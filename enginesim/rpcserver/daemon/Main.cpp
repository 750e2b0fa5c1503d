// The simulated engine service's RPC daemon: serves both interfaces in the run folder of the machine prefix
// given as its argument (else $ZM_PREFIX's) until it is told to stop.

#include <csignal>
#include <cstdio>
#include <exception>

#include "enginesim/rpcserver/RpcServices.h"
#include "machine/Prefix.h"

int main(int argc, char** argv) {
  if (argc > 1) machine::SetPrefixRoot(argv[1]);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    enginesim::RpcServices services;
    std::printf("ready\n");
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "enginesim-rpcd: %s\n", failure.what());
    return 1;
  }
  return 0;
}
