// The simulated engine service's RPC daemon: serves the engine's interfaces and, when the prefix has a data
// folder, its chest, in the run folder of the machine prefix given as its first argument (else $ZM_PREFIX's) until it
// is told to stop (SIGTERM, SIGINT). Control lines on its standard input script the service (see ControlCommands.h);
// the end of that input stops it too when "--controlled" follows the prefix, so that it does not outlive the test that
// started it. What the prefix gives the service (journal file, products, scenario) is taken before it says "ready".

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "enginesim/rpcserver/ControlCommands.h"
#include "enginesim/rpcserver/PrefixScenario.h"
#include "enginesim/rpcserver/RpcServices.h"
#include "machine/Prefix.h"
#include "machine/UniqueFd.h"
#include "suite/common/SuiteFolders.h"

namespace {

void Answer(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Runs each complete line of `pending`, keeping a partial last line for later.
void RunLines(std::string& pending, enginesim::ControlCommands& commands) {
  for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
    Answer(commands.Run(pending.substr(0, end)));
    pending.erase(0, end + 1);
  }
}

void Serve(int stopSignals, bool stopAtEndOfInput, enginesim::ControlCommands& commands) {
  pollfd watched[2] = {{stopSignals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  nfds_t count = 2;
  std::string pending;
  while (poll(watched, count, -1) >= 0 || errno == EINTR) {
    if (watched[0].revents) {
      return;
    }
    if (count == 2 && watched[1].revents) {
      char chunk[512];
      const ssize_t read = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (read <= 0) {
        if (stopAtEndOfInput) {
          return;
        }
        count = 1;
        continue;
      }
      pending.append(chunk, static_cast<size_t>(read));
      RunLines(pending, commands);
    }
  }
}

// Without the chest the engine's other interfaces still serve; the chest's users then see no chest service.
void HostChest(enginesim::RpcServices& services) {
  const std::u16string folder = fsGetZemroSumpPath();
  if (folder.empty()) {
    return;
  }
  try {
    services.HostChest(folder);
  } catch (DWORD code) {
    std::fprintf(stderr, "enginesim-rpcd: the chest cannot be served (error %u)\n", static_cast<unsigned>(code));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    machine::SetPrefixRoot(argv[1]);
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  const machine::UniqueFd signals(signalfd(-1, &stopSignals, SFD_CLOEXEC));
  try {
    enginesim::RpcServices services;
    HostChest(services);
    enginesim::ControlCommands commands(services);
    const enginesim::PrefixScenario scenario(services, commands);
    Answer("ready");
    Serve(signals.Get(), argc > 2 && std::string(argv[2]) == "--controlled", commands);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "enginesim-rpcd: %s\n", failure.what());
    return 1;
  }
  return 0;
}
