/*
 * Checks that objects made with NewModuleObject live until the ModuleObjectsOwner in scope ends,
 * and that it then destroys them. The helper types report their own destruction through a
 * reference to something the test holds outside the owner's scope, so it can be read afterwards.
 */
#include "crt/ModuleObject.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

class NotesItsEnd {
 public:
  NotesItsEnd(std::vector<std::string>& ended, std::string name) : ended_(ended), name_(std::move(name)) {}
  ~NotesItsEnd() { ended_.push_back(name_); }
  // A copy would report a second end for the same object, so copying is ruled out.
  NotesItsEnd(const NotesItsEnd&) = delete;
  NotesItsEnd& operator=(const NotesItsEnd&) = delete;

 private:
  std::vector<std::string>& ended_;
  std::string name_;
};

class CountsItsEnd {
 public:
  explicit CountsItsEnd(std::atomic<int>& ended) : ended_(ended) {}
  ~CountsItsEnd() { ++ended_; }
  CountsItsEnd(const CountsItsEnd&) = delete;
  CountsItsEnd& operator=(const CountsItsEnd&) = delete;

 private:
  std::atomic<int>& ended_;
};

TEST(ModuleObjectTest, OwnerDestroysTheObjectsLastMadeFirst) {
  std::vector<std::string> ended;
  {
    const crt::ModuleObjectsOwner owner;
    // The results of both calls are dropped: the owner alone ends these objects.
    crt::NewModuleObject<NotesItsEnd>(ended, "first");
    crt::NewModuleObject<NotesItsEnd>(ended, "second");
    EXPECT_TRUE(ended.empty());
  }
  EXPECT_EQ(ended, (std::vector<std::string>{"second", "first"}));
}

TEST(ModuleObjectTest, OwnerDestroysEveryObjectThreadsMadeTogether) {
  constexpr int kThreads = 8;
  constexpr int kObjectsEach = 200;
  std::atomic<int> ended = 0;
  {
    const crt::ModuleObjectsOwner owner;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&] {
        for (int object = 0; object < kObjectsEach; ++object) {
          crt::NewModuleObject<CountsItsEnd>(ended);
        }
      });
    }
    // Joining inside the owner's scope means no thread is still making objects when the owner
    // ends.
    for (std::thread& thread : threads) {
      thread.join();
    }
  }
  // 8 threads with 200 objects each give 1600 ends; an object lost while two threads register at
  // once would leave the count short.
  EXPECT_EQ(ended, kThreads * kObjectsEach);
}

}  // namespace
