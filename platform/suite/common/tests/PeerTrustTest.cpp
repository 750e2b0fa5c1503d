// secIsPeerTrusted on real processes: a process is trusted by the program it ran when it was taken and runs still,
// untraced; a tool of the suite under a tracer, or a process that became the tool after it was taken, is not.

#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "machine/PeerProcess.h"
#include "machine/TemporaryPrefix.h"
#include "machine/UniqueFd.h"
#include "suite/common/ProcessTrust.h"
#include "suite/common/testing/TrustPeer.h"

namespace {

// A child of the test that becomes `program` ("hold") once `Start` lets it: under a tracer when `traced`, where it
// stops as its program is loaded. The program holds until the child is destroyed and its input ends. Only calls
// that are safe after a fork run in the child.
class HoldingChild {
 public:
  HoldingChild(const std::filesystem::path& program, bool traced) : program_(program.string()) {
    int gate[2] = {-1, -1};
    int running[2] = {-1, -1};
    EXPECT_EQ(::pipe2(gate, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe(running), 0);
    gate_.Reset(gate[1]);
    running_.Reset(running[0]);
    const machine::UniqueFd childGate(gate[0]);
    const machine::UniqueFd childRunning(running[1]);
    const std::string descriptor = std::to_string(running[1]);
    traced_ = traced;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(gate[1]);
      ::close(running[0]);
      ::dup2(childGate.Get(), STDIN_FILENO);
      char ignored = 0;
      static_cast<void>(::read(STDIN_FILENO, &ignored, 1));
      if (traced) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      }
      ::execl(program_.c_str(), program_.c_str(), "hold", descriptor.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~HoldingChild() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;

  pid_t Id() const { return pid_; }

  // Returns once the program runs, or stopped under its tracer as it was loaded.
  void Start() {
    const char go = 1;
    EXPECT_EQ(::write(gate_.Get(), &go, 1), 1);
    if (traced_) {
      int status = 0;
      EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
      EXPECT_TRUE(WIFSTOPPED(status));
      return;
    }
    char ignored = 0;
    while (::read(running_.Get(), &ignored, 1) > 0) {
    }
  }

 private:
  std::string program_;
  pid_t pid_ = -1;
  bool traced_ = false;
  machine::UniqueFd gate_;
  machine::UniqueFd running_;
};

class PeerTrustTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
  std::filesystem::path tool_ = suite::common::testing::InstallTrustPeerCopy();
};

TEST_F(PeerTrustTest, AProcessIsTrustedByTheProgramItRunsUntraced) {
  struct Case {
    const char* name;
    bool ofTheSuite;
    bool traced;
    BOOL trusted;
  };
  const Case cases[] = {
      {"a tool of the suite", true, false, TRUE},
      {"a program outside the suite", false, false, FALSE},
      {"a tool of the suite under a tracer", true, true, FALSE},
  };
  for (const Case& c : cases) {
    HoldingChild child(c.ofTheSuite ? tool_ : std::filesystem::path(ZM_TRUST_PEER), c.traced);
    child.Start();
    EXPECT_EQ(secIsProcessTrusted(static_cast<DWORD>(child.Id())), c.trusted) << c.name;
  }
  EXPECT_TRUE(secIsProcessTrusted(static_cast<DWORD>(::getpid())));
  EXPECT_FALSE(secIsPeerTrusted(nullptr));
}

// Taken while it ran the test's program, the child stays a stranger once it runs the tool; taken anew, it is the
// tool.
TEST_F(PeerTrustTest, AProcessThatBecameAToolOfTheSuiteAfterItWasTakenIsNot) {
  HoldingChild child(tool_, false);
  const std::shared_ptr<const machine::PeerProcess> taken = machine::PeerProcess::Open(child.Id());
  ASSERT_NE(taken, nullptr);
  child.Start();
  EXPECT_FALSE(secIsPeerTrusted(taken.get()));
  EXPECT_TRUE(secIsProcessTrusted(static_cast<DWORD>(child.Id())));
}

}  // namespace
