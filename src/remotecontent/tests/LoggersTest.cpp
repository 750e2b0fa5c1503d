#include "remotecontent/services/Loggers.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

using kdw::ui::logs::LogEntry;
using kdw::ui::logs::Loggers;

class SilentLogger : public kdw::ui::logs::Logger {
 public:
  bool Accepts(const LogEntry&) const override { return true; }
  void Log(int32_t, const char16_t*) override {}
};

TEST(Loggers, RefusesANullLogger) {
  Loggers loggers;
  EXPECT_FALSE(loggers.AddLogger(nullptr));
  EXPECT_FALSE(loggers.HasLoggers());
  EXPECT_TRUE(loggers.AddLogger(std::make_unique<SilentLogger>()));
  EXPECT_TRUE(loggers.HasLoggers());
}

TEST(Loggers, EntriesLeaveInOrderOfArrival) {
  Loggers loggers;
  loggers.Log(1, u"/page/click", u"open");
  loggers.Log(0, u"/popup/show", u"");
  const auto first = loggers.TakeEntry();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, 1);
  EXPECT_EQ(first->text, u"/page/click");
  EXPECT_EQ(first->label, u"open");
  EXPECT_EQ(loggers.TakeEntry()->text, u"/popup/show");
  EXPECT_FALSE(loggers.TakeEntry());
}

TEST(Loggers, DropsWhatComesWhileAThousandWait) {
  Loggers loggers;
  for (size_t index = 0; index <= Loggers::kQueueLimit; ++index) {
    loggers.Log(0, index == Loggers::kQueueLimit ? u"late" : u"early", u"");
  }
  size_t taken = 0;
  while (const auto entry = loggers.TakeEntry()) {
    EXPECT_EQ(entry->text, u"early");
    ++taken;
  }
  EXPECT_EQ(taken, Loggers::kQueueLimit);
}

// Keeps what it is offered, and lets the test wait for a given number without sleeping.
class RecordingLogger : public kdw::ui::logs::Logger {
 public:
  explicit RecordingLogger(std::u16string refused = u"") : refused_(std::move(refused)) {}
  bool Accepts(const LogEntry& entry) const override { return refused_.empty() || entry.label != refused_; }
  void Log(int32_t kind, const char16_t* text) override {
    {
      const std::scoped_lock hold(lock_);
      seen_.push_back(std::to_string(kind) + ":" + crt::Utf16ToUtf8(text));
    }
    arrived_.notify_all();
  }
  std::vector<std::string> WaitFor(size_t count) {
    std::unique_lock hold(lock_);
    arrived_.wait(hold, [&] { return seen_.size() >= count; });
    return seen_;
  }

 private:
  std::u16string refused_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<std::string> seen_;
};

TEST(LoggersWorker, OffersEachEntryToEveryLoggerThatAcceptsIt) {
  Loggers loggers;
  auto taking = std::make_unique<RecordingLogger>();
  auto refusing = std::make_unique<RecordingLogger>(u"secret");
  RecordingLogger& all = *taking;
  RecordingLogger& some = *refusing;
  loggers.AddLogger(std::move(taking));
  loggers.AddLogger(std::move(refusing));
  ASSERT_TRUE(loggers.StartWorker());
  EXPECT_FALSE(loggers.StartWorker());
  EXPECT_TRUE(loggers.WorkerRunning());
  loggers.Log(1, u"/a", u"secret");
  loggers.Log(0, u"/b", u"open");
  EXPECT_EQ(all.WaitFor(2), (std::vector<std::string>{"1:/a", "0:/b"}));
  EXPECT_EQ(some.WaitFor(1), (std::vector<std::string>{"0:/b"}));
}

TEST(LoggersWorker, StopsOnRequestAndDropsWhatComesAfter) {
  Loggers loggers;
  loggers.AddLogger(std::make_unique<RecordingLogger>());
  ASSERT_TRUE(loggers.StartWorker());
  loggers.StopWorker();
  EXPECT_FALSE(loggers.WorkerRunning());
  loggers.Log(0, u"/late", u"");
  EXPECT_FALSE(loggers.TakeEntry());
  // Started again, it clears the stop flag.
  auto recording = std::make_unique<RecordingLogger>();
  RecordingLogger& seen = *recording;
  loggers.AddLogger(std::move(recording));
  ASSERT_TRUE(loggers.StartWorker());
  loggers.Log(0, u"/again", u"");
  EXPECT_EQ(seen.WaitFor(1), (std::vector<std::string>{"0:/again"}));
}

TEST(LoggersWorker, ARunningWorkerEndsWithItsList) {
  auto loggers = std::make_unique<Loggers>();
  loggers->AddLogger(std::make_unique<RecordingLogger>());
  ASSERT_TRUE(loggers->StartWorker());
  loggers->Log(0, u"/pending", u"");
  loggers.reset();
}

}  // namespace
