/*
 * Starts Chromium with posix_spawn over two pipes and sees to it that the process is ended and
 * reaped. Spawn makes the pipes, the child's descriptors, signals and environment, and leaves our
 * ends in the object until the caller takes them. The destructor waits for the leader through a
 * pidfd, turns to EndGroup when that takes too long, and reaps last. The scratch profile is a
 * member, so it goes only after the destructor's body has reaped the process.
 */
#include "ChromiumProcess.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace webview::chromium {
namespace {

constexpr int kCommandDescriptor = 3;
constexpr int kReplyDescriptor = 4;
// Our ends lie above the child's two, so no dup2 of the child's set-up overwrites the other end it needs.
constexpr int kFirstFreeDescriptor = 5;

struct Pipe {
  machine::UniqueFd read;
  machine::UniqueFd write;
};

// Takes ownership of fd. A low one is duplicated to the first free number from 5 up and the
// original is closed on return: ends 3 and 4 become 5 and 6 when those are free. A failed
// duplication gives an invalid descriptor, which MakePipe checks for.
machine::UniqueFd AboveChildDescriptors(int fd) {
  if (fd >= kFirstFreeDescriptor) {
    return machine::UniqueFd(fd);
  }
  machine::UniqueFd low(fd);
  return machine::UniqueFd(fcntl(low.Get(), F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
}

std::optional<Pipe> MakePipe() {
  std::array<int, 2> ends{};
  // Close-on-exec keeps our ends out of the child, which gets only the dup2 copies. If it
  // inherited the write end of its own command pipe, it would never read end of file when we close
  // ours.
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  Pipe pipe{AboveChildDescriptors(ends[0]), AboveChildDescriptors(ends[1])};
  if (!pipe.read.IsValid() || !pipe.write.IsValid()) {
    return std::nullopt;
  }
  return pipe;
}

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// The child starts with no signal blocked and SIGPIPE at its default, whatever this thread has set, and leads a
// process group of its own, so that Chromium's helpers can be ended with it.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    // Group 0 means that the child's own pid becomes the group's number, which is what lets
    // EndGroup signal -pid_.
    posix_spawnattr_setpgroup(&attributes_, 0);
    // posix_spawn ignores the mask, the defaults and the group set above unless their flags are
    // set as well.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* Get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
};

// Chromium keeps crash reports and caches under the user's home whatever its profile folder is: they go beside
// the profile, so that it writes nothing outside it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& arguments) {
  constexpr std::string_view kProfileSwitch = "--user-data-dir=";
  std::string profile;
  for (const std::string& argument : arguments) {
    if (argument.starts_with(kProfileSwitch)) {
      profile = argument.substr(kProfileSwitch.size());
    }
  }
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view text(*variable);
    // Inherited values of the two variables are left out, as a name that stood twice could be read
    // with either value.
    if (profile.empty() || (!text.starts_with("XDG_CONFIG_HOME=") && !text.starts_with("XDG_CACHE_HOME="))) {
      environment.emplace_back(text);
    }
  }
  if (!profile.empty()) {
    environment.push_back("XDG_CONFIG_HOME=" + profile + "/config");
    environment.push_back("XDG_CACHE_HOME=" + profile + "/cache");
  }
  return environment;
}

// The pointers borrow the strings' memory, so texts must outlive the result and stay unchanged.
// The closing null is how posix_spawn finds the end of the list.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const std::string& text : texts) {
    pointers.push_back(const_cast<char*>(text.c_str()));
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::unique_ptr<ChromiumProcess> ChromiumProcess::Spawn(const std::vector<std::string>& arguments,
                                                        std::optional<ScratchFolder> scratchProfile) {
  std::optional<Pipe> commands = MakePipe();
  std::optional<Pipe> replies = MakePipe();
  if (arguments.empty() || !commands || !replies) {
    std::fprintf(stderr, "chromium: no pipe for DevTools: %s\n", std::strerror(errno));
    return nullptr;
  }
  FileActions actions;
  posix_spawn_file_actions_adddup2(actions.Get(), commands->read.Get(), kCommandDescriptor);
  posix_spawn_file_actions_adddup2(actions.Get(), replies->write.Get(), kReplyDescriptor);
  // Being set is enough here: an empty ZM_CHROMIUM_LOG also keeps the child's standard error.
  if (!std::getenv("ZM_CHROMIUM_LOG")) {
    posix_spawn_file_actions_addopen(actions.Get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> argv = Pointers(arguments);
  const std::vector<std::string> environment = ChildEnvironment(arguments);
  std::vector<char*> envp = Pointers(environment);
  SpawnAttributes attributes;
  pid_t pid = 0;
  // argv[0] is used as a path and not looked up in PATH. The error comes back as the result, not
  // in errno, so the message is made from failure.
  const int failure = posix_spawn(&pid, argv[0], actions.Get(), attributes.Get(), argv.data(), envp.data());
  if (failure != 0) {
    std::fprintf(stderr, "chromium: %s did not start: %s\n", argv[0], std::strerror(failure));
    return nullptr;
  }
  // The child's two ends stay in the local pipes and close on return. Were our copy of the reply
  // pipe's write end left open, reading replies would never meet end of file once Chromium is
  // gone.
  return std::unique_ptr<ChromiumProcess>(
      new ChromiumProcess(pid, std::move(commands->write), std::move(replies->read), std::move(scratchProfile)));
}

ChromiumProcess::ChromiumProcess(pid_t pid, machine::UniqueFd toChromium, machine::UniqueFd fromChromium,
                                 std::optional<ScratchFolder> scratchProfile)
    : scratchProfile_(std::move(scratchProfile)),
      pid_(pid),
      toChromium_(std::move(toChromium)),
      fromChromium_(std::move(fromChromium)) {}

ChromiumProcess::~ChromiumProcess() {
  // These close only ends that nobody took. Whoever took one must close it before this runs, or
  // Chromium keeps its pipe and the wait below runs to its limit.
  toChromium_.Reset();
  fromChromium_.Reset();
  // After an earlier EndGroup there is nothing left to wait for, and the process is reaped
  // straight away.
  if (!groupEnded_ && !EndsWithin(kEndingMilliseconds)) {
    std::fprintf(stderr, "chromium: did not end within %d ms of losing its pipe; its processes are ended\n",
                 kEndingMilliseconds);
    EndGroup();
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

void ChromiumProcess::EndGroup() {
  // Until the destructor reaps it, the leader's number stays its group's, so the signals reach no one else.
  kill(-pid_, SIGTERM);
  kill(-pid_, SIGCONT);
  if (!EndsWithin(kEndingMilliseconds)) {
    kill(-pid_, SIGKILL);
  }
  groupEnded_ = true;
}

// A pidfd becomes readable when the process ends and polling it does not reap, so pid_ stays
// reserved for the signals and for waitpid. Without a pidfd the answer is false, which makes the
// callers go on to the harder way of ending it.
bool ChromiumProcess::EndsWithin(int milliseconds) const {
  const machine::UniqueFd process(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
  if (!process.IsValid()) {
    return false;
  }
  pollfd watched{process.Get(), POLLIN, 0};
  int ready = 0;
  while ((ready = poll(&watched, 1, milliseconds)) < 0 && errno == EINTR) {
  }
  // Zero is the time running out and a negative value a failed poll; both count as not ended.
  return ready > 0;
}

}  // namespace webview::chromium
