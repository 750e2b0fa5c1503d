#include "remotecontent/Loggers.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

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

}  // namespace
