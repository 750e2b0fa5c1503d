/*
 * Checks Download against servers on the loopback address: what arrives, which status a failure
 * gives and what it leaves on disk. Many tests run the same cases into memory and into a file
 * through Fetch, and ExpectNothingKept then checks that a failed transfer kept nothing. Tests that
 * step in during a transfer do so from its progress callback, or run it with std::async and use
 * promises to learn how far it is. The time limits are tested on a manual clock, which is moved on
 * by hand once the body has begun.
 */
#include "suite/http/Download.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <limits>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "StreamingHttpServer.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"

namespace suite::http {
namespace {

using testing_support::HttpAnswer;
using testing_support::LoopbackHttpServer;
using testing_support::StreamingHttpServer;

// Reads in binary mode, byte for byte. A file that cannot be opened reads as an empty string, so a
// missing target also fails a comparison with old content.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every byte value, so that "untouched" means byte for byte.
std::string OldFileBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes += static_cast<char>(i);
  }
  return bytes;
}

enum class Into { kMemory, kFile };

std::string Name(Into into) { return into == Into::kMemory ? "into memory" : "into a file"; }

// The framework builds a new fixture for each test, so the server's answers and the files under
// the prefix do not carry over from one test to another.
class DownloadTest : public ::testing::Test {
 protected:
  // Sets nothing but the address, so limits and timeouts keep their defaults unless a test changes
  // them.
  DownloadRequest RequestFor(const std::string& path) {
    DownloadRequest request;
    request.url = server.Url(path);
    return request;
  }

  std::filesystem::path Target() const { return prefix.Root() / "kept.bin"; }

  // Into a file, over a target that holds OldFileBytes().
  DownloadResult Fetch(Download& download, Into into) {
    if (into == Into::kMemory) {
      return download.ToMemory();
    }
    // The temporary stream is closed at the end of this statement, so the old bytes are on disk
    // before the download starts.
    std::ofstream(Target(), std::ios::binary) << OldFileBytes();
    return download.ToFile(Target());
  }

  // What a failed download left: no body, the old file byte for byte, nothing aside.
  void ExpectNothingKept(const DownloadResult& result, Into into) {
    EXPECT_EQ(result.body, "");
    if (into == Into::kFile) {
      EXPECT_EQ(FileText(Target()), OldFileBytes());
    }
    // The ".download" name beside the target is checked for memory transfers too, where no file
    // should appear at all.
    EXPECT_FALSE(std::filesystem::exists(Target().string() + ".download"));
  }

  machine::TemporaryPrefix prefix;
  LoopbackHttpServer server;
};

TEST_F(DownloadTest, AFileArrivesByteForByteWithUserAgentAndHeadersAsSent) {
  std::string body;
  // The step of 7 runs through all 256 byte values before it repeats, so the body contains zero
  // bytes and line ends that a text-minded copy would damage.
  for (int i = 0; i < 70000; ++i) {
    body += static_cast<char>(i * 7);
  }
  server.Answer("/setup.exe", {200, {}, body});
  DownloadRequest request = RequestFor("/setup.exe");
  request.userAgent = "zemro! SimpleHTTP";
  request.headers = {"X-Installation: 42"};
  uint64_t lastReceived = 0;
  request.progress = [&](uint64_t received, uint64_t) { lastReceived = received; };
  const auto target = prefix.Root() / "setup.exe";

  const DownloadResult result = Download(request).ToFile(target);

  EXPECT_EQ(result.status, ERROR_SUCCESS);
  EXPECT_EQ(result.httpCode, 200);
  EXPECT_EQ(FileText(target), body);
  EXPECT_EQ(lastReceived, body.size());
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".download"));
  const auto requests = server.Requests();
  // One request for one download: nothing was fetched twice or asked for in advance.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].headers.at("user-agent"), "zemro! SimpleHTTP");
  EXPECT_EQ(requests[0].headers.at("x-installation"), "42");
}

TEST_F(DownloadTest, FailuresAnswerTheirStatusAndLeaveTheOldTargetUntouched) {
  server.Answer("/private", {403, {}, "no"});
  server.Answer("/broken", {500, {}, "oops"});
  server.Answer("/loop", {302, {"Location: /loop"}, ""});
  struct Case {
    std::string url;
    DWORD status;
    long httpCode;
  };
  // The last two addresses have schemes that are refused before anything is sent, hence the HTTP
  // code 0.
  const Case cases[] = {
      {server.Url("/missing"), ERROR_FILE_NOT_FOUND, 404},
      {server.Url("/private"), ERROR_ACCESS_DENIED, 403},
      {server.Url("/broken"), ERROR_BAD_NET_RESP, 500},
      {server.Url("/loop"), ERROR_INTERNET_REDIRECT_FAILED, 302},
      {"ftp://127.0.0.1/file", ERROR_INTERNET_INVALID_URL, 0},
      {"file:///etc/passwd", ERROR_INTERNET_INVALID_URL, 0},
  };
  const auto target = prefix.Root() / "kept.bin";
  for (const Case& test : cases) {
    SCOPED_TRACE(test.url);
    // Written anew for each case, so that one case's damage cannot pass for another's.
    std::ofstream(target, std::ios::binary) << "old";
    DownloadRequest request;
    request.url = test.url;
    // Keeps the redirect to itself at "/loop" short; the case ends with the code of the last
    // redirect, 302.
    request.maxRedirects = 3;
    const DownloadResult result = Download(request).ToFile(target);
    EXPECT_EQ(result.status, test.status);
    EXPECT_EQ(result.httpCode, test.httpCode);
    EXPECT_EQ(FileText(target), "old");
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".download"));
  }
}

TEST_F(DownloadTest, ARedirectIsFollowedIntoMemory) {
  server.Answer("/old", {301, {"Location: /new"}, ""});
  server.Answer("/new", {200, {}, "moved here"});
  const DownloadResult result = Download(RequestFor("/old")).ToMemory();
  EXPECT_EQ(result.status, ERROR_SUCCESS);
  EXPECT_EQ(result.body, "moved here");
}

TEST_F(DownloadTest, CancellingAStalledTransferReturnsAtOnce) {
  server.Answer("/stall", {200, {}, std::string(1000, 'x'), true});
  const auto target = prefix.Root() / "stalled.bin";
  DownloadRequest request = RequestFor("/stall");
  // No stall limit is wanted here, so that the cancel is what ends the silent transfer.
  request.stallTimeout = std::chrono::milliseconds(0);
  std::promise<void> started;
  bool announced = false;
  request.progress = [&](uint64_t received, uint64_t) {
    // The callback may run again, and setting a promise twice throws, so the first piece alone
    // announces the start.
    if (received > 0 && !announced) {
      announced = true;
      started.set_value();
    }
  };
  Download download(request);
  auto running = std::async(std::launch::async, [&] { return download.ToFile(target); });
  // Cancelling waits until body bytes have arrived, so the test meets a transfer in progress and
  // not one that has yet to begin.
  started.get_future().wait();
  download.Cancel();
  const DownloadResult result = running.get();
  EXPECT_EQ(result.status, ERROR_CANCELLED);
  // There was no target beforehand, so a cancelled download must not leave one.
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".download"));
}

TEST_F(DownloadTest, ANobodyListeningAddressCannotConnect) {
  DownloadRequest request;
  {
    // The server ends with this block, which leaves an address on which nobody is expected to
    // listen.
    LoopbackHttpServer gone;
    request.url = gone.Url("/x");
  }
  EXPECT_EQ(Download(request).ToMemory().status, ERROR_INTERNET_CANNOT_CONNECT);
}

TEST_F(DownloadTest, OnlyA2xxAnswerWithABodySucceedsAndNoRedirectIsTakenForContent) {
  server.Answer("/ok", {200, {}, "content"});
  server.Answer("/empty", {204, {}, ""});
  server.Answer("/reset", {205, {}, ""});
  server.Answer("/choices", {300, {}, "<a href='/a'>a</a>"});
  server.Answer("/loop", {301, {"Location: /loop"}, ""});
  server.Answer("/nowhere", {302, {}, "<p>moved</p>"});
  server.Answer("/unchanged", {304, {}, ""});
  struct Case {
    std::string path;
    DWORD status;
    long httpCode;
  };
  // 204 and 205 are 2xx but carry no body, so they fail. 300 and 302 come without a Location yet
  // with a page of their own, which must not pass for the content. 304 is a 3xx but not a
  // redirect, and so has another status than its neighbours.
  const Case cases[] = {
      {"/ok", ERROR_SUCCESS, 200},
      {"/empty", ERROR_BAD_NET_RESP, 204},
      {"/reset", ERROR_BAD_NET_RESP, 205},
      {"/choices", ERROR_INTERNET_REDIRECT_FAILED, 300},
      {"/loop", ERROR_INTERNET_REDIRECT_FAILED, 301},
      {"/nowhere", ERROR_INTERNET_REDIRECT_FAILED, 302},
      {"/unchanged", ERROR_BAD_NET_RESP, 304},
  };
  for (const Into into : {Into::kMemory, Into::kFile}) {
    for (const Case& test : cases) {
      SCOPED_TRACE(test.path + " " + Name(into));
      Download download(RequestFor(test.path));
      const DownloadResult result = Fetch(download, into);
      EXPECT_EQ(result.status, test.status);
      EXPECT_EQ(result.httpCode, test.httpCode);
      // Failures are checked for leftovers; for the one success the content is read from where
      // this round put it.
      if (test.status != ERROR_SUCCESS) {
        ExpectNothingKept(result, into);
      } else if (into == Into::kMemory) {
        EXPECT_EQ(result.body, "content");
      } else {
        EXPECT_EQ(FileText(Target()), "content");
      }
    }
  }
}

TEST_F(DownloadTest, AnAnswerLongerThanTheLimitFailsBeforeTheSinkTakesMore) {
  server.Answer("/announced", {200, {}, std::string(1001, 'a')});
  server.Answer("/exact", {200, {}, std::string(1000, 'e')});
  StreamingHttpServer endless;
  struct Case {
    std::string url;
    uint64_t maxBytes;
    DWORD status;
  };
  // The limit is inclusive: 1000 bytes pass a limit of 1000 and 1001 do not. The endless answer
  // covers a length that is not known beforehand.
  const Case cases[] = {
      {server.Url("/announced"), 1000, ERROR_FILE_TOO_LARGE},
      {server.Url("/exact"), 1000, ERROR_SUCCESS},
      {endless.Url("/unannounced"), 100000, ERROR_FILE_TOO_LARGE},
  };
  for (const Into into : {Into::kMemory, Into::kFile}) {
    for (const Case& test : cases) {
      SCOPED_TRACE(test.url + " " + Name(into));
      DownloadRequest request;
      request.url = test.url;
      request.maxBytes = test.maxBytes;
      uint64_t mostReceived = 0;
      // The callback is copied into the request before the Download exists, so it reaches it
      // through this pointer, which is set before the transfer starts.
      Download* running = nullptr;
      // Were the limit not enforced, the endless answer would run on; this ends it with another status.
      request.progress = [&](uint64_t received, uint64_t) {
        mostReceived = std::max(mostReceived, received);
        if (received > 4 * test.maxBytes) {
          running->Cancel();
        }
      };
      Download download(request);
      running = &download;
      const DownloadResult result = Fetch(download, into);
      EXPECT_EQ(result.status, test.status);
      EXPECT_EQ(result.httpCode, 200);
      // Progress must not report a byte above the limit, even for the piece that crosses it.
      EXPECT_LE(mostReceived, test.maxBytes);
      if (test.status != ERROR_SUCCESS) {
        ExpectNothingKept(result, into);
      }
    }
  }
}

TEST_F(DownloadTest, AnEndlessAnswerIntoMemoryStopsAtTheDefaultLimit) {
  StreamingHttpServer endless;
  // maxBytes is left alone, so the default limit for memory bodies is what has to stop this
  // answer.
  DownloadRequest request;
  request.url = endless.Url("/page.png");
  uint64_t mostReceived = 0;
  Download* running = nullptr;
  request.progress = [&](uint64_t received, uint64_t) {
    mostReceived = std::max(mostReceived, received);
    // Ends the test if the default limit fails to hold; the status would then differ from the
    // expected one.
    if (received > 4 * kMemoryBodyLimit) {
      running->Cancel();
    }
  };
  Download download(request);
  running = &download;
  const DownloadResult result = download.ToMemory();
  EXPECT_EQ(result.status, ERROR_FILE_TOO_LARGE);
  EXPECT_LE(mostReceived, kMemoryBodyLimit);
  // The lower bound shows that the transfer really ran up towards the limit and did not fail early
  // for some other reason.
  EXPECT_GT(mostReceived, kMemoryBodyLimit / 2) << "a page's large picture still fits";
  EXPECT_EQ(result.body, "");
}

TEST_F(DownloadTest, ACancelDuringALargeBodyEndsTheTransferBeforeTheNextPiece) {
  StreamingHttpServer endless;
  for (const Into into : {Into::kMemory, Into::kFile}) {
    SCOPED_TRACE(Name(into));
    DownloadRequest request;
    request.url = endless.Url("/large");
    // The largest possible value keeps the size limit out of the way, so the cancel has to end the
    // transfer.
    request.maxBytes = std::numeric_limits<uint64_t>::max();
    size_t piecesAfterCancel = 0;
    bool cancelled = false;
    Download* running = nullptr;
    request.progress = [&](uint64_t received, uint64_t) {
      // Pieces are counted from the first call after the cancel. The one that triggers it is not
      // counted, so the expected number is 0.
      if (cancelled) {
        ++piecesAfterCancel;
      } else if (received > 1024 * 1024) {
        cancelled = true;
        // Cancel is called from inside the transfer's own callback, so it must not wait for the
        // transfer to end.
        running->Cancel();
      }
    };
    Download download(request);
    running = &download;
    const DownloadResult result = Fetch(download, into);
    EXPECT_EQ(result.status, ERROR_CANCELLED);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(piecesAfterCancel, 0u);
    ExpectNothingKept(result, into);
  }
}

// The limits run on the process's clock: the manual one here, so that no test waits for time to pass.
TEST_F(DownloadTest, APeerSilentForTheStallTimeEndsTheTransferWithATimeOut) {
  using std::chrono::milliseconds;
  server.Answer("/stall", {200, {}, std::string(1000, 'x'), true});
  for (const Into into : {Into::kMemory, Into::kFile}) {
    // The stall limit has to work alone and beside a deadline. With 5000 and 60000 the stall comes
    // first, so moving the clock by 5000 ends both cases alike.
    for (const milliseconds deadline : {milliseconds(0), milliseconds(60000)}) {
      SCOPED_TRACE(Name(into) + ", deadline " + std::to_string(deadline.count()));
      // Installed before the Download is made, so its limits are measured on this clock. Being
      // declared first, the clock also outlives the transfer that waits on it.
      crt::ManualClock clock;
      crt::ScopedClock installed(clock);
      DownloadRequest request = RequestFor("/stall");
      request.stallTimeout = milliseconds(5000);
      request.deadline = deadline;
      std::promise<void> bodyBegun;
      // The flag lives inside the callback, so each round starts with a fresh one; std::exchange
      // lets the first call alone set the promise.
      request.progress = [&, announced = false](uint64_t, uint64_t) mutable {
        if (!std::exchange(announced, true)) {
          bodyBegun.set_value();
        }
      };
      Download download(request);
      auto running = std::async(std::launch::async, [&] { return Fetch(download, into); });
      bodyBegun.get_future().wait();
      // Time moves on only after a thread is waiting on the clock, so that the advance has a
      // waiter to wake.
      clock.WaitForWaiters(1);
      clock.Advance(5000);
      const DownloadResult result = running.get();
      EXPECT_EQ(result.status, ERROR_INTERNET_TIMEOUT);
      // The head had arrived before the silence, so its code is reported along with the time-out.
      EXPECT_EQ(result.httpCode, 200);
      ExpectNothingKept(result, into);
    }
  }
}

TEST_F(DownloadTest, ATransferStillReceivingAtItsDeadlineEndsWithATimeOut) {
  StreamingHttpServer endless;
  for (const Into into : {Into::kMemory, Into::kFile}) {
    SCOPED_TRACE(Name(into));
    crt::ManualClock clock;
    crt::ScopedClock installed(clock);
    DownloadRequest request;
    request.url = endless.Url("/trickle");
    // With no stall limit and no size limit, the deadline is the one limit left to end this
    // answer.
    request.stallTimeout = std::chrono::milliseconds(0);
    request.deadline = std::chrono::milliseconds(60000);
    request.maxBytes = std::numeric_limits<uint64_t>::max();
    std::promise<void> bodyBegun;
    std::promise<void> timePassed;
    Download* running = nullptr;
    // The first piece waits until the deadline has passed; the answer would otherwise run on, and after
    // a generous amount more it is cancelled, which shows as a different status.
    request.progress = [&, announced = false](uint64_t received, uint64_t) mutable {
      if (!std::exchange(announced, true)) {
        bodyBegun.set_value();
        // Blocks the transfer inside its first piece while the test moves the clock, so the next
        // piece is sure to come after the deadline.
        timePassed.get_future().wait();
      } else if (received > 64 * 1024 * 1024) {
        running->Cancel();
      }
    };
    Download download(request);
    running = &download;
    auto fetched = std::async(std::launch::async, [&] { return Fetch(download, into); });
    bodyBegun.get_future().wait();
    // The clock is moved before the callback is released. In the other order the transfer could
    // run on for a while at tick 0 and reach the 64 MiB cancel.
    clock.Advance(60000);
    timePassed.set_value();
    const DownloadResult result = fetched.get();
    EXPECT_EQ(result.status, ERROR_INTERNET_TIMEOUT);
    ExpectNothingKept(result, into);
  }
}

}  // namespace
}  // namespace suite::http
