// A hostile peer of the secure desktop's pipe, run by the pipe server's tests as a process of its own:
//   send-then-exec <socket> <message file> <program>  connects, sends the file's bytes as one message without
//       waiting to be admitted, then becomes <program> (a copy of this one), which awaits the answer;
//   await <descriptor>  (what the copy runs) says "ready" on standard output, then exits 0 when an answer comes
//       on the inherited connection and 1 when the server hangs up without one;
//   flood <socket>  says "connected" once connected, then sends one-byte messages without pause until the server
//       hangs up, and exits 1.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kAnswered = 0;
constexpr int kHungUp = 1;
constexpr int kFailed = 3;
constexpr ssize_t kAnswerSize = 4;

int Connect(const char* socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::exit(kFailed);
  }
  return fd;
}

int SendThenExec(const char* socketPath, const char* messageFile, const char* program) {
  std::ifstream file(messageFile, std::ios::binary);
  const std::vector<char> message((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const int fd = Connect(socketPath);
  if (message.empty() || ::send(fd, message.data(), message.size(), MSG_NOSIGNAL | MSG_EOR) < 0) {
    return kFailed;
  }
  const std::string descriptor = std::to_string(fd);
  ::execl(program, program, "await", descriptor.c_str(), static_cast<char*>(nullptr));
  return kFailed;
}

// Messages other than a whole answer (the server's admission) are passed over.
int Await(int fd) {
  std::printf("ready\n");
  std::fflush(stdout);
  char buffer[64];
  for (;;) {
    const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
    if (count <= 0) {
      return kHungUp;
    }
    if (count == kAnswerSize) {
      return kAnswered;
    }
  }
}

int Flood(const char* socketPath) {
  const int fd = Connect(socketPath);
  std::printf("connected\n");
  std::fflush(stdout);
  const char byte = 1;
  while (::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_EOR) == 1) {
  }
  return kHungUp;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "send-then-exec" && argc == 5) {
    return SendThenExec(argv[2], argv[3], argv[4]);
  }
  if (mode == "await" && argc == 3) {
    return Await(std::atoi(argv[2]));
  }
  if (mode == "flood" && argc == 3) {
    return Flood(argv[2]);
  }
  return kFailed;
}
