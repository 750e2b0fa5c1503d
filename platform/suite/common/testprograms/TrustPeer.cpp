// A peer of the local endpoints that trust their clients by program, run by their tests as a process of its own:
//   <stream|packet> <socket> <request file> <way> <program>  sends the file's bytes as one request the way says,
//       prints "running" once <program> runs (for the ways that start it), then "answered <hex>" with the first
//       answer after the server's admission or "hung up", and ends when its standard input ends; the connection
//       stays open until then. The ways:
//     parent-writes    a child connects and becomes <program>; once that runs, this process writes the request on
//                      the child's connection;
//     write-then-exec  a child connects, waits to be admitted, writes the request and becomes <program>;
//     call             this process connects, waits to be admitted and writes the request, as a tool would.
//   hold <descriptor>  what <program> (a copy of this one among the suite's programs) runs: closes the descriptor to
//       say that it runs, then waits for its standard input to end, writing nothing.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kFailed = 3;

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(kFailed);
}

void Connect(int fd, const char* socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Fail("connect");
  }
}

// Both endpoints admit a client with one byte before it may send.
bool AwaitAdmission(int fd) {
  char admission = 0;
  return ::recv(fd, &admission, 1, 0) == 1;
}

void Send(int fd, const std::vector<char>& request) {
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_EOR) != static_cast<ssize_t>(request.size())) {
    std::printf("hung up\n");
    std::fflush(stdout);
  }
}

void WaitForInputToEnd() {
  char ignored[64];
  while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
  }
}

// Starts a child that connects `fd` and becomes `program` (after sending when `sends`); returns once the program
// runs.
pid_t StartChild(int fd, const char* socketPath, const char* program, const std::vector<char>* request) {
  int running[2];
  if (::pipe(running) != 0) {
    Fail("pipe");
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(running[0]);
    Connect(fd, socketPath);
    if (request != nullptr) {
      if (!AwaitAdmission(fd)) {
        ::_exit(kFailed);
      }
      Send(fd, *request);
    }
    const std::string descriptor = std::to_string(running[1]);
    ::execl(program, program, "hold", descriptor.c_str(), static_cast<char*>(nullptr));
    ::_exit(kFailed);
  }
  ::close(running[1]);
  char ignored = 0;
  while (::read(running[0], &ignored, 1) > 0) {
  }
  ::close(running[0]);
  std::printf("running\n");
  std::fflush(stdout);
  return child;
}

void PrintAnswer(int fd) {
  char answer[4096];
  const ssize_t count = ::recv(fd, answer, sizeof answer, 0);
  if (count <= 0) {
    std::printf("hung up\n");
  } else {
    std::printf("answered ");
    for (ssize_t i = 0; i < count; ++i) {
      std::printf("%02x", static_cast<unsigned char>(answer[i]));
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}

int Attack(const std::string& type, const char* socketPath, const char* requestFile, const std::string& way,
           const char* program) {
  std::ifstream file(requestFile, std::ios::binary);
  const std::vector<char> request((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const int fd = ::socket(AF_UNIX, type == "stream" ? SOCK_STREAM : SOCK_SEQPACKET, 0);
  if (fd < 0 || request.empty()) {
    Fail("socket");
  }
  pid_t child = -1;
  if (way == "parent-writes") {
    child = StartChild(fd, socketPath, program, nullptr);
    if (AwaitAdmission(fd)) {
      Send(fd, request);
    }
  } else if (way == "write-then-exec") {
    child = StartChild(fd, socketPath, program, &request);
  } else if (way == "call") {
    Connect(fd, socketPath);
    if (AwaitAdmission(fd)) {
      Send(fd, request);
    }
  } else {
    return kFailed;
  }
  PrintAnswer(fd);
  WaitForInputToEnd();
  ::close(fd);
  if (child > 0) {
    ::waitpid(child, nullptr, 0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "hold" && argc == 3) {
    ::close(std::atoi(argv[2]));
    WaitForInputToEnd();
    return 0;
  }
  if ((mode == "stream" || mode == "packet") && argc == 6) {
    return Attack(mode, argv[2], argv[3], argv[4], argv[5]);
  }
  return kFailed;
}
