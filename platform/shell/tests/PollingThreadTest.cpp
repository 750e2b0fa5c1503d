/*
 * Checks a thread that sleeps on a set of descriptors, with pipes standing for them. The thread
 * asks Watched for the set and hands a readable descriptor to Ready, while the test body changes
 * the set, writes bytes and waits. The mutex guards the set and the flag between the two sides,
 * and a promise carries the first ready descriptor back to the test.
 */
#include "PollingThread.h"

#include <future>
#include <mutex>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "machine/UniqueFd.h"

namespace {

// A pipe whose read end the thread watches; a byte written makes it ready, and the ready callback takes
// the byte back so the thread sleeps again.
struct Pipe {
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    read.Reset(ends[0]);
    write.Reset(ends[1]);
  }
  void Signal() const {
    const char byte = 1;
    EXPECT_EQ(::write(write.Get(), &byte, 1), 1);
  }
  machine::UniqueFd read;
  machine::UniqueFd write;
};

class PollingThreadTest : public ::testing::Test {
 protected:
  void SetWatched(std::vector<int> fds) {
    std::lock_guard lock(mutex_);
    watched_ = std::move(fds);
  }
  std::vector<int> Watched() {
    std::lock_guard lock(mutex_);
    return watched_;
  }
  void Ready(int fd) {
    char byte = 0;
    EXPECT_EQ(::read(fd, &byte, 1), 1);
    std::lock_guard lock(mutex_);
    // A promise takes one value and a second set_value would throw, so the flag lets only the
    // first ready descriptor through.
    if (!answered_) {
      answered_ = true;
      firstReady_.set_value(fd);
    }
  }

  std::mutex mutex_;
  std::vector<int> watched_;
  bool answered_ = false;
  std::promise<int> firstReady_;
  Pipe pipe_;
};

TEST_F(PollingThreadTest, HandsBackTheDescriptorThatBecameReady) {
  Pipe quiet;
  SetWatched({quiet.read.Get(), pipe_.read.Get()});
  shell::PollingThread thread([this] { return Watched(); }, [this](int fd) { Ready(fd); });
  pipe_.Signal();
  EXPECT_EQ(firstReady_.get_future().get(), pipe_.read.Get());
}

TEST_F(PollingThreadTest, AsksForTheSetAgainWhenWoken) {
  shell::PollingThread thread([this] { return Watched(); }, [this](int fd) { Ready(fd); });
  // The byte is written while the pipe is not yet in the set, so nothing may answer it until Wake
  // makes the thread ask Watched again.
  pipe_.Signal();
  SetWatched({pipe_.read.Get()});
  thread.Wake();
  EXPECT_EQ(firstReady_.get_future().get(), pipe_.read.Get());
}

TEST_F(PollingThreadTest, StopsWhenDestroyedWhileNothingIsReady) {
  SetWatched({pipe_.read.Get()});
  {
    // The closing brace must end a thread that sleeps on a silent pipe; if the destructor could
    // not interrupt that sleep, the test would hang here.
    shell::PollingThread thread([this] { return Watched(); }, [this](int fd) { Ready(fd); });
  }
  std::lock_guard lock(mutex_);
  EXPECT_FALSE(answered_);
}

}  // namespace
