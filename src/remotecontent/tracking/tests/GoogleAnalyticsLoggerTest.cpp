/*
 * Tests the analytics logger at three levels: the text of a hit, the parsing of the collection
 * host, and delivery through the logger list's worker to a server on the loopback address. A small
 * derived logger supplies a fixed account and a chosen page prefix. Because the random number in a
 * hit comes from a process-wide generator, tests that need an exact path seed it right before the
 * hit is built. Delivery tests wait for the server to record a request before they judge it.
 */
#include "remotecontent/tracking/GoogleAnalyticsLogger.h"

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "htmlui/resources/UIApp.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "remotecontent/services/Loggers.h"
#include "remotecontent/tracking/EscapeHitText.h"
#include "remotecontent/tracking/RuntimeRandom.h"

namespace {

using testing_support::LoopbackHttpServer;

constexpr char16_t kProgram[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\zemroui.exe";
// Only a failing test waits this long; a passing one goes on as soon as the requests are there.
constexpr std::chrono::seconds kGenerousBound{60};

// The seed after which the runtime's generator draws `value` first: the inverse of its linear step.
uint32_t SeedDrawingFirst(uint32_t value) {
  constexpr uint32_t kMultiplier = 214013;
  constexpr uint32_t kIncrement = 2531011;
  uint32_t inverse = kMultiplier;
  // Newton's iteration for an inverse modulo 2^32. An odd number is its own inverse modulo 8, so
  // the start has 3 correct bits, and each step doubles them: 6, 12, 24, 48. Five steps therefore
  // cover all 32 bits.
  for (int step = 0; step < 5; ++step) {
    inverse *= 2 - kMultiplier * inverse;
  }
  // The generator's step turns this seed into exactly value << 16, from which the draw takes value
  // back. It has to be below 32768, since a draw keeps only 15 bits.
  return ((value << 16) - kIncrement) * inverse;
}

class TestAnalyticsLogger final : public GoogleAnalyticsLogger {
 public:
  // The default host serves tests that build hits without sending them.
  explicit TestAnalyticsLogger(std::u16string pagePrefix = u"", CollectionHost host = {u"127.0.0.1"})
      : GoogleAnalyticsLogger(std::move(host)), pagePrefix_(std::move(pagePrefix)) {}
  void GetPagePrefix(std::u16string& hit) override { hit += pagePrefix_; }
  std::u16string GetAccountId() override { return u"AB-1234567-01"; }

 private:
  std::u16string pagePrefix_;
};

// Stands in for the running application, so that a hit carries the code of a chosen language: 1031
// gives "de" and 1033 "en".
class LanguageApp final : public UIApp {
 public:
  explicit LanguageApp(WORD language) : language_(language) {}
  WORD GetUILanguage() override { return language_; }

 private:
  WORD language_;
};

// The part of the hit between "utmp=" and the next "&".
std::u16string PagePath(const std::u16string& hit) {
  // 6 is the length of "&utmp=". An "&" in the logged text is escaped, so the next one really ends
  // the value.
  const size_t start = hit.find(u"&utmp=") + 6;
  return hit.substr(start, hit.find(u'&', start) - start);
}

class GoogleAnalyticsLoggerTest : public testing::Test {
 protected:
  GoogleAnalyticsLoggerTest() { modules::SetProgramPath(kProgram); }

  machine::TemporaryPrefix prefix_;
};

TEST_F(GoogleAnalyticsLoggerTest, AHitIsTheFixedParametersAroundThePagePath) {
  LanguageApp app(1031);
  TestAnalyticsLogger logger(u"/ad-2015");
  // Must follow the logger's construction, which seeds the generator itself and draws the visitor
  // id from it.
  SeedRuntimeRandom(SeedDrawingFirst(12345));
  EXPECT_EQ(logger.BuildHit(1, u"/main/start_scan"),
            u"/__utm.gif?utmn=12345&utmac=AB-1234567-01&utmwv=4.4sh&utmp=click/ad-2015/de/main/start_scan"
            u"&utmcc=__utma%3D999.999.999.999.999.1%3B&utmvid=" +
                logger.VisitorId() + u"&utmr=-");
}

TEST_F(GoogleAnalyticsLoggerTest, ThePagePathIsTheKindThePrefixTheLanguageAndTheEscapedText) {
  struct Row {
    bool withApp;
    const char16_t* prefix;
    int32_t kind;
    const char16_t* text;
    const char16_t* pagePath;
  };
  // Kind 3 shows that every kind but 0 counts as a click. Without an application the language code
  // is empty, which leaves two slashes in a row. The prefix goes in as it is, its dash unescaped,
  // while the dash in the text becomes "%2d".
  const Row rows[] = {
      {true, u"", 0, u"/popup/DoToaster", u"view/en/popup/DoToaster"},
      {true, u"/ad-2015", 1, u"/main/start_scan", u"click/ad-2015/en/main/start_scan"},
      {true, u"", 3, u"/a", u"click/en/a"},
      {false, u"", 0, u"/popup/DoToaster", u"view//popup/DoToaster"},
      {false, u"/st-2015", 1, u"/menu/a b-c", u"click/st-2015//menu/a%20b%2dc"},
  };
  for (const Row& row : rows) {
    std::unique_ptr<LanguageApp> app = row.withApp ? std::make_unique<LanguageApp>(1033) : nullptr;
    TestAnalyticsLogger logger(row.prefix);
    EXPECT_EQ(PagePath(logger.BuildHit(row.kind, row.text)), row.pagePath) << crt::Utf16ToUtf8(row.text);
  }
}

TEST(EscapeHitText, EscapesWhatWouldBreakAQueryValueInLowerCaseHex) {
  struct Row {
    const char16_t* text;
    const char16_t* escaped;
  };
  const Row rows[] = {
      {u"/menu/a b-c", u"/menu/a%20b%2dc"},
      {u"/._é?!*()[]Az09", u"/._é?!*()[]Az09"},
      {u" \"#$%&'+,-:;<=>@\\^`{|}~", u"%20%22%23%24%25%26%27%2b%2c%2d%3a%3b%3c%3d%3e%40%5c%5e%60%7b%7c%7d%7e"},
      {u"", u""},
  };
  for (const Row& row : rows) {
    // Text already in the output must survive, since hits are built by appending.
    std::u16string out = u"kept";
    EscapeHitText(row.text, out);
    EXPECT_EQ(out, std::u16string(u"kept") + row.escaped) << crt::Utf16ToUtf8(row.text);
  }
}

TEST_F(GoogleAnalyticsLoggerTest, TakesEveryKindButPageTexts) {
  const TestAnalyticsLogger logger;
  // Kind 3 is included to show that kinds without a special meaning are taken as well.
  for (const int32_t kind : {0, 1, 2, 3}) {
    EXPECT_EQ(logger.Accepts({u"/x/y", u"", kind}), kind != 2) << kind;
  }
}

TEST_F(GoogleAnalyticsLoggerTest, TheVisitorIdIsZeroXAndSixteenLowerCaseHexDigits) {
  const TestAnalyticsLogger logger;
  EXPECT_TRUE(std::regex_match(crt::Utf16ToUtf8(logger.VisitorId()), std::regex("^0x[0-9a-f]{16}$")))
      << crt::Utf16ToUtf8(logger.VisitorId());
}

TEST(CollectionHost, APortIsTakenOnlyWhenTheTextEndsInOne) {
  struct Row {
    const char16_t* text;
    const char16_t* name;
    INTERNET_PORT port;
  };
  // The last three rows each fail a different check: no digits after the colon, a character that
  // is no digit, and a number of permitted length above 65535. In each the colon stays in the name
  // and the default port applies.
  const Row rows[] = {
      {u"www.google-analytics.com", u"www.google-analytics.com", INTERNET_DEFAULT_PORT},
      {u"127.0.0.1:8123", u"127.0.0.1", 8123},
      {u"host:", u"host:", INTERNET_DEFAULT_PORT},
      {u"host:http", u"host:http", INTERNET_DEFAULT_PORT},
      {u"host:70000", u"host:70000", INTERNET_DEFAULT_PORT},
  };
  for (const Row& row : rows) {
    const CollectionHost host = CollectionHost::Parse(row.text);
    EXPECT_EQ(host.name, row.name) << crt::Utf16ToUtf8(row.text);
    EXPECT_EQ(host.port, row.port) << crt::Utf16ToUtf8(row.text);
  }
}

std::vector<testing_support::HttpRequest> WaitForRequests(const LoopbackHttpServer& server, size_t count) {
  // Uses the steady clock, which a ManualClock does not hold still. At the bound it returns
  // whatever has arrived, so callers have to check the count.
  const auto bound = std::chrono::steady_clock::now() + kGenerousBound;
  while (server.Requests().size() < count && std::chrono::steady_clock::now() < bound) {
    std::this_thread::yield();
  }
  return server.Requests();
}

// Fails the test if the list passes on an entry without heeding Accepts.
class RefusingLogger final : public kdw::ui::logs::Logger {
 public:
  bool Accepts(const kdw::ui::logs::LogEntry&) const override { return false; }
  void Log(int32_t, const char16_t*) override { ADD_FAILURE() << "a refused entry was logged"; }
};

TEST_F(GoogleAnalyticsLoggerTest, TheWorkerSendsTheHitAsAPlainGetWithTheUserAgentAndNoLabel) {
  LoopbackHttpServer server;
  kdw::ui::logs::Loggers loggers;
  // Comes first in the list, so its refusal must not keep the entry from the next logger.
  loggers.AddLogger(std::make_unique<RefusingLogger>());
  loggers.AddLogger(std::make_unique<TestAnalyticsLogger>(
      u"/ad-2015", CollectionHost{u"127.0.0.1", static_cast<INTERNET_PORT>(server.Port())}));
  ASSERT_TRUE(loggers.StartWorker());
  loggers.Log(1, u"/main/start_scan", u"start_scan_label");
  const std::vector<testing_support::HttpRequest> requests = WaitForRequests(server, 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_TRUE(requests[0].path.starts_with("/__utm.gif?utmn=")) << requests[0].path;
  // No application exists here, hence the empty language code between the two slashes.
  EXPECT_NE(requests[0].path.find("&utmp=click/ad-2015//main/start_scan&"), std::string::npos) << requests[0].path;
  // The word occurs only in the label passed to Log, so finding it would mean that the label was
  // sent.
  EXPECT_EQ(requests[0].path.find("label"), std::string::npos) << requests[0].path;
  EXPECT_EQ(requests[0].headers.at("user-agent"), "zemro! SimpleHTTP");
  // Any header beyond these three fails the test.
  for (const auto& [name, value] : requests[0].headers) {
    EXPECT_TRUE(name == "host" || name == "user-agent" || name == "accept") << name << ": " << value;
  }
}

TEST_F(GoogleAnalyticsLoggerTest, DestroyingTheListWhileAHitStallsDoesNotWaitForTheTimeOuts) {
  crt::ManualClock clock;  // never advanced: only the list's interrupt can end the hit
  crt::ScopedClock scopedClock(clock);
  LoopbackHttpServer server;
  auto loggers = std::make_unique<kdw::ui::logs::Loggers>();
  auto owned = std::make_unique<TestAnalyticsLogger>(
      u"", CollectionHost{u"127.0.0.1", static_cast<INTERNET_PORT>(server.Port())});
  // The list takes ownership below, so this reference is good only until the list is destroyed.
  TestAnalyticsLogger& logger = *owned;
  loggers->AddLogger(std::move(owned));
  // The same seed is set again before the worker starts, so the worker's hit draws the same number
  // and asks for exactly the path the server was prepared for. Another draw in between would break
  // the match.
  SeedRuntimeRandom(7);
  const std::u16string hit = logger.BuildHit(0, u"/popup/stalls");
  server.Answer(crt::Utf16ToUtf8(hit), {200, {}, "GIF89a", true});
  SeedRuntimeRandom(7);
  ASSERT_TRUE(loggers->StartWorker());
  loggers->Log(0, u"/popup/stalls", u"");
  // The request must have reached the server before the list goes, or the interrupt might come
  // before the send and nothing would be stalled.
  ASSERT_EQ(WaitForRequests(server, 1).size(), 1u);
  loggers.reset();
  // Still one request: the interrupted hit was not sent again.
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
