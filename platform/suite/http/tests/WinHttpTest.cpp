#include "suite/http/WinHttp.h"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"

namespace {

using testing_support::LoopbackHttpServer;

// The sequence a hit sender runs: open, time-outs, connect, GET, send, receive, close in reverse.
bool SendHit(INTERNET_PORT port, const std::u16string& path) {
  HINTERNET session = WinHttpOpen(u"zemro! SimpleHTTP", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr) {
    return false;
  }
  EXPECT_TRUE(WinHttpSetTimeouts(session, 0, 10000, 10000, 10000));
  bool answered = false;
  if (HINTERNET connection = WinHttpConnect(session, u"127.0.0.1", port, 0)) {
    if (HINTERNET request = WinHttpOpenRequest(connection, u"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                               WINHTTP_DEFAULT_ACCEPT_TYPES, 0)) {
      answered = WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
                 WinHttpReceiveResponse(request, nullptr);
      EXPECT_TRUE(WinHttpCloseHandle(request));
    }
    EXPECT_TRUE(WinHttpCloseHandle(connection));
  }
  EXPECT_TRUE(WinHttpCloseHandle(session));
  return answered;
}

TEST(WinHttpTest, AHitIsSentWithItsUserAgentAndAnAnswerOfAnyStatusCounts) {
  LoopbackHttpServer server;
  server.Answer("/__utm.gif?utmwv=4.4sh", {200, {}, "GIF89a"});
  EXPECT_TRUE(SendHit(server.Port(), u"/__utm.gif?utmwv=4.4sh"));
  EXPECT_TRUE(SendHit(server.Port(), u"/unknown"));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/__utm.gif?utmwv=4.4sh");
  EXPECT_EQ(requests[0].headers.at("user-agent"), "zemro! SimpleHTTP");
}

TEST(WinHttpTest, NoListenerFailsTheSendWithTheConnectionError) {
  INTERNET_PORT port = 0;
  {
    LoopbackHttpServer gone;
    port = gone.Port();
  }
  EXPECT_FALSE(SendHit(port, u"/x"));
}

TEST(WinHttpTest, WrongHandlesAndStatesFailCleanly) {
  HINTERNET session = WinHttpOpen(u"agent", 0, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(WinHttpOpenRequest(session, u"GET", u"/", nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  HINTERNET connection = WinHttpConnect(session, u"127.0.0.1", 1, 0);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(WinHttpOpenRequest(connection, u"POST", u"/", nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  HINTERNET request = WinHttpOpenRequest(connection, nullptr, u"/", nullptr, nullptr, nullptr, 0);
  ASSERT_NE(request, nullptr);
  EXPECT_FALSE(WinHttpReceiveResponse(request, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  EXPECT_TRUE(WinHttpCloseHandle(request));
  EXPECT_FALSE(WinHttpCloseHandle(request));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(WinHttpCloseHandle(connection));
  EXPECT_TRUE(WinHttpCloseHandle(session));
  EXPECT_EQ(WinHttpOpen(u"agent", 0, nullptr, nullptr, WINHTTP_FLAG_ASYNC), nullptr);
}

// The hit sender's list closes the request of a hit in progress when it stops; the send must end then, not
// at the time-outs.
TEST(WinHttpTest, ClosingARequestWhileAnotherThreadSendsItEndsTheTransferAtOnce) {
  crt::ManualClock clock;  // never advanced: no time-out ends the stall
  crt::ScopedClock scopedClock(clock);
  LoopbackHttpServer server;
  server.Answer("/stalls", {200, {}, "GIF89a", true});
  HINTERNET session = WinHttpOpen(u"zemro! SimpleHTTP", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
  ASSERT_TRUE(WinHttpSetTimeouts(session, 0, 10000, 10000, 10000));
  HINTERNET connection = WinHttpConnect(session, u"127.0.0.1", server.Port(), 0);
  HINTERNET request = WinHttpOpenRequest(connection, u"GET", u"/stalls", nullptr, nullptr, nullptr, 0);
  ASSERT_NE(request, nullptr);
  BOOL sent = TRUE;
  DWORD error = 0;
  std::thread sender([&] {
    sent = WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
    error = GetLastError();
  });
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (server.Requests().empty() && std::chrono::steady_clock::now() < bound) {
    std::this_thread::yield();
  }
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(WinHttpCloseHandle(request));
  sender.join();
  EXPECT_FALSE(sent);
  EXPECT_EQ(error, ERROR_WINHTTP_OPERATION_CANCELLED);
  EXPECT_FALSE(WinHttpReceiveResponse(request, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(WinHttpCloseHandle(connection));
  EXPECT_TRUE(WinHttpCloseHandle(session));
}

}  // namespace
