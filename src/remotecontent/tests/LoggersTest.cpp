#include "remotecontent/services/Loggers.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/Utf.h"

namespace {

using kdw::ui::logs::LogEntry;
using kdw::ui::logs::Loggers;

constexpr std::chrono::seconds kGenerousBound{60};

// What the loggers of one test saw, in order, for every logger; a test waits on it instead of sleeping.
class Journal {
 public:
  void Add(std::string line) {
    {
      const std::scoped_lock hold(lock_);
      lines_.push_back(std::move(line));
    }
    changed_.notify_all();
  }
  std::vector<std::string> WaitFor(size_t count) {
    std::unique_lock hold(lock_);
    changed_.wait_for(hold, kGenerousBound, [&] { return lines_.size() >= count; });
    return lines_;
  }
  std::vector<std::string> Lines() {
    const std::scoped_lock hold(lock_);
    return lines_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

// Notes "<name>:<kind>:<text>" for each entry it logs and "<name> deleted" when it goes; refuses one label.
class RecordingLogger : public kdw::ui::logs::Logger {
 public:
  RecordingLogger(Journal& journal, std::string name, std::u16string refused = u"")
      : journal_(journal), name_(std::move(name)), refused_(std::move(refused)) {}
  ~RecordingLogger() override { journal_.Add(name_ + " deleted"); }
  bool Accepts(const LogEntry& entry) const override { return refused_.empty() || entry.label != refused_; }
  void Log(int32_t kind, const char16_t* text) override {
    journal_.Add(name_ + ":" + std::to_string(kind) + ":" + crt::Utf16ToUtf8(text));
  }

 private:
  Journal& journal_;
  std::string name_;
  std::u16string refused_;
};

// Holds the worker inside Log until a pass is given, as a hit does while its server is silent; an interrupt
// lets every wait go, as closing the hit's request does.
class GateLogger final : public RecordingLogger {
 public:
  using RecordingLogger::RecordingLogger;
  void Log(int32_t kind, const char16_t* text) override {
    RecordingLogger::Log(kind, text);
    std::unique_lock hold(lock_);
    opened_.wait(hold, [&] { return passes_ > 0 || interrupted_; });
    if (passes_ > 0) {
      --passes_;
    }
  }
  void Interrupt() override {
    {
      const std::scoped_lock hold(lock_);
      interrupted_ = true;
    }
    opened_.notify_all();
  }
  void Pass(size_t count) {
    {
      const std::scoped_lock hold(lock_);
      passes_ += count;
    }
    opened_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable opened_;
  size_t passes_ = 0;
  bool interrupted_ = false;
};

TEST(Loggers, RefusesANullLogger) {
  Loggers loggers;
  EXPECT_FALSE(loggers.AddLogger(nullptr));
  EXPECT_FALSE(loggers.HasLoggers());
  Journal journal;
  EXPECT_TRUE(loggers.AddLogger(std::make_unique<RecordingLogger>(journal, "a")));
  EXPECT_TRUE(loggers.HasLoggers());
}

TEST(Loggers, AWorkerGivenNoListEndsWithOne) { EXPECT_EQ(Loggers::WorkerThread(nullptr), 1u); }

TEST(LoggersWorker, NothingIsQueuedBeforeTheWorkerStarts) {
  Journal journal;
  Loggers loggers;
  loggers.AddLogger(std::make_unique<RecordingLogger>(journal, "a"));
  loggers.Log(0, u"/before", u"");
  ASSERT_TRUE(loggers.StartWorker());
  loggers.Log(0, u"/after", u"");
  EXPECT_EQ(journal.WaitFor(1), (std::vector<std::string>{"a:0:/after"}));
}

TEST(LoggersWorker, OffersEachEntryInArrivalOrderToTheLoggersInTheOrderTheyCame) {
  Journal journal;
  Loggers loggers;
  loggers.AddLogger(std::make_unique<RecordingLogger>(journal, "first"));
  loggers.AddLogger(std::make_unique<RecordingLogger>(journal, "second", u"secret"));
  loggers.AddLogger(std::make_unique<RecordingLogger>(journal, "third"));
  ASSERT_TRUE(loggers.StartWorker());
  EXPECT_FALSE(loggers.StartWorker());
  EXPECT_TRUE(loggers.WorkerRunning());
  loggers.Log(1, u"/a", u"secret");
  loggers.Log(0, u"/b", u"open");
  EXPECT_EQ(journal.WaitFor(5),
            (std::vector<std::string>{"first:1:/a", "third:1:/a", "first:0:/b", "second:0:/b", "third:0:/b"}));
}

// The worker reads the list afresh at each step: a logger added while an entry is being offered gets that entry
// too, once the loggers before it are done, and every entry after it.
TEST(LoggersWorker, ALoggerAddedWhileTheWorkerRunsGetsTheEntryBeingOfferedAndThoseAfterIt) {
  Journal journal;
  Loggers loggers;
  auto early = std::make_unique<GateLogger>(journal, "early");
  GateLogger& gate = *early;
  loggers.AddLogger(std::move(early));
  ASSERT_TRUE(loggers.StartWorker());
  loggers.Log(0, u"/one", u"");
  journal.WaitFor(1);
  loggers.AddLogger(std::make_unique<RecordingLogger>(journal, "late"));
  loggers.Log(0, u"/two", u"");
  gate.Pass(2);
  EXPECT_EQ(journal.WaitFor(4),
            (std::vector<std::string>{"early:0:/one", "late:0:/one", "early:0:/two", "late:0:/two"}));
}

TEST(LoggersWorker, AThousandWaitingEntriesDropTheNextUntilOneIsTaken) {
  Journal journal;
  Loggers loggers;
  auto owned = std::make_unique<GateLogger>(journal, "gate");
  GateLogger& gate = *owned;
  loggers.AddLogger(std::move(owned));
  ASSERT_TRUE(loggers.StartWorker());
  loggers.Log(0, u"/held", u"");
  journal.WaitFor(1);
  for (size_t index = 0; index < Loggers::kQueueLimit; ++index) {
    loggers.Log(0, u"/queued", u"");
  }
  loggers.Log(0, u"/dropped", u"");
  gate.Pass(1);
  journal.WaitFor(2);  // the worker took one more: there is room for one
  loggers.Log(0, u"/room", u"");
  loggers.Log(0, u"/dropped", u"");
  gate.Pass(Loggers::kQueueLimit + 1);
  const std::vector<std::string> seen = journal.WaitFor(Loggers::kQueueLimit + 2);
  ASSERT_EQ(seen.size(), Loggers::kQueueLimit + 2);
  EXPECT_EQ(seen.front(), "gate:0:/held");
  EXPECT_EQ(seen[Loggers::kQueueLimit], "gate:0:/queued");
  EXPECT_EQ(seen.back(), "gate:0:/room");
}

TEST(LoggersWorker, StopsOnRequestAndDropsWhatComesAfter) {
  Journal journal;
  Loggers loggers;
  loggers.AddLogger(std::make_unique<RecordingLogger>(journal, "a"));
  ASSERT_TRUE(loggers.StartWorker());
  loggers.StopWorker();
  EXPECT_FALSE(loggers.WorkerRunning());
  loggers.Log(0, u"/late", u"");
  // Started again, it clears the stop flag.
  ASSERT_TRUE(loggers.StartWorker());
  loggers.Log(0, u"/again", u"");
  EXPECT_EQ(journal.WaitFor(1), (std::vector<std::string>{"a:0:/again"}));
}

// A list whose one logger records, on a clock that only the test moves.
class LoggersHoldTest : public ::testing::Test {
 protected:
  LoggersHoldTest() { loggers_.AddLogger(std::make_unique<RecordingLogger>(journal_, "a")); }

  crt::ManualClock clock_;
  const crt::ScopedClock installed_{clock_};
  Journal journal_;
  Loggers loggers_;
};

// While the user interface starts, what is logged waits; released, it goes in the order it came.
TEST_F(LoggersHoldTest, HeldEntriesWaitForTheReleaseAndThenGoInOrder) {
  loggers_.HoldOffers(5000);
  ASSERT_TRUE(loggers_.StartWorker());
  clock_.WaitForWaiterUntil(5000);
  loggers_.Log(0, u"/first", u"");
  loggers_.Log(0, u"/second", u"");
  // The advance makes the worker look again; it finds the hold and waits on.
  clock_.Advance(4999);
  clock_.WaitForWaiterUntil(5000);
  EXPECT_TRUE(journal_.Lines().empty());
  loggers_.ReleaseOffers();
  EXPECT_EQ(journal_.WaitFor(2), (std::vector<std::string>{"a:0:/first", "a:0:/second"}));
}

// A user interface that never comes to rest does not keep the entries from going for ever.
TEST_F(LoggersHoldTest, AHoldEndsAtItsDeadline) {
  loggers_.HoldOffers(1000);
  ASSERT_TRUE(loggers_.StartWorker());
  loggers_.Log(0, u"/held", u"");
  clock_.WaitForWaiterUntil(1000);
  clock_.Advance(1000);
  EXPECT_EQ(journal_.WaitFor(1), (std::vector<std::string>{"a:0:/held"}));
}

// The worker is held in a logger that waits on the outside world: the list interrupts it rather than waiting,
// frees the queued entries unoffered and deletes the loggers, in the order they came, only once it has ended.
TEST(LoggersWorker, DestroyingTheListInterruptsAWaitingLoggerAndFreesTheRestUnoffered) {
  Journal journal;
  auto loggers = std::make_unique<Loggers>();
  loggers->AddLogger(std::make_unique<GateLogger>(journal, "gate"));
  loggers->AddLogger(std::make_unique<RecordingLogger>(journal, "after"));
  ASSERT_TRUE(loggers->StartWorker());
  loggers->Log(0, u"/held", u"");
  journal.WaitFor(1);
  loggers->Log(0, u"/queued", u"");
  loggers->Log(0, u"/queued", u"");
  loggers.reset();
  EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"gate:0:/held", "gate deleted", "after deleted"}));
}

}  // namespace
