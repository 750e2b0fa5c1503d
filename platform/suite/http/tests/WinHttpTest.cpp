#include "suite/http/WinHttp.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "LoopbackSockets.h"
#include "ScopedVariables.h"
#include "ScriptedPeer.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"

namespace {

using testing_support::LoopbackHttpServer;
using testing_support::ScopedVariables;

constexpr int kConnectTimeout = 7000;
constexpr int kReceiveTimeout = 5000;

// The sequence a hit sender runs: open, time-outs, connect, GET, send, receive, close in reverse. The send's
// error, or ERROR_SUCCESS when an answer arrived.
DWORD SendHitTo(const std::u16string& host, INTERNET_PORT port, const std::u16string& path,
                const char16_t* headers = WINHTTP_NO_ADDITIONAL_HEADERS) {
  HINTERNET session = WinHttpOpen(u"zemro! SimpleHTTP", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr) {
    return GetLastError();
  }
  EXPECT_TRUE(WinHttpSetTimeouts(session, 0, kConnectTimeout, 10000, kReceiveTimeout));
  DWORD status = ERROR_INVALID_HANDLE;
  if (HINTERNET connection = WinHttpConnect(session, host.c_str(), port, 0)) {
    if (HINTERNET request = WinHttpOpenRequest(connection, u"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                               WINHTTP_DEFAULT_ACCEPT_TYPES, 0)) {
      const bool answered =
          WinHttpSendRequest(request, headers, static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
          WinHttpReceiveResponse(request, nullptr);
      status = answered ? ERROR_SUCCESS : GetLastError();
      EXPECT_TRUE(WinHttpCloseHandle(request));
    }
    EXPECT_TRUE(WinHttpCloseHandle(connection));
  }
  EXPECT_TRUE(WinHttpCloseHandle(session));
  return status;
}

bool SendHit(INTERNET_PORT port, const std::u16string& path) {
  return SendHitTo(u"127.0.0.1", port, path) == ERROR_SUCCESS;
}

// No proxy the download client would take, so that plain requests go straight to the server.
ScopedVariables NoProxies() {
  return ScopedVariables({{"http_proxy", std::nullopt}, {"all_proxy", std::nullopt}, {"ALL_PROXY", std::nullopt}});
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

// A listener that accepts nothing and whose queue one connection fills: the system takes up no further
// connection, whose connect then waits.
class FullListener {
 public:
  FullListener() : listener_(testing_support::ListenOnLoopback(0, port_)), filler_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    EXPECT_EQ(::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  }
  ~FullListener() {
    ::close(filler_);
    ::close(listener_);
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  uint16_t Port() const { return port_; }

 private:
  uint16_t port_ = 0;
  const int listener_;
  const int filler_;
};

// A request sent on a thread of its own, so that the test can close it or let time pass meanwhile.
class SendingThread {
 public:
  explicit SendingThread(INTERNET_PORT port) {
    session_ = WinHttpOpen(u"zemro! SimpleHTTP", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
    EXPECT_TRUE(WinHttpSetTimeouts(session_, 0, kConnectTimeout, 10000, kReceiveTimeout));
    connection_ = WinHttpConnect(session_, u"127.0.0.1", port, 0);
    request_ = WinHttpOpenRequest(connection_, u"GET", u"/hit", nullptr, nullptr, nullptr, 0);
    EXPECT_NE(request_, nullptr);
    sender_ = std::thread([this] {
      const BOOL sent =
          WinHttpSendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
      status_ = sent ? ERROR_SUCCESS : GetLastError();
    });
  }
  ~SendingThread() {
    if (sender_.joinable()) {
      sender_.join();
    }
    WinHttpCloseHandle(request_);
    WinHttpCloseHandle(connection_);
    WinHttpCloseHandle(session_);
  }
  SendingThread(const SendingThread&) = delete;
  SendingThread& operator=(const SendingThread&) = delete;

  // The hit sender's list closes the request of a hit in progress when it stops.
  void Close() {
    EXPECT_TRUE(WinHttpCloseHandle(request_));
    EXPECT_FALSE(WinHttpReceiveResponse(request_, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  DWORD Join() {
    sender_.join();
    return status_;
  }

 private:
  HINTERNET session_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET request_ = nullptr;
  DWORD status_ = 0;
  std::thread sender_;
};

// How a test ends a send that waits: by closing its request, or by letting a time-out pass.
enum class Ending { kClose, kTimeOut };

DWORD EndTheWait(SendingThread& sending, crt::ManualClock& clock, Ending ending, uint64_t waitEnds) {
  clock.WaitForWaiterUntil(waitEnds);
  if (ending == Ending::kClose) {
    sending.Close();
  } else {
    clock.Advance(waitEnds);
  }
  return sending.Join();
}

// While the connection is being made and while the answer is awaited, closing the request or the time-out
// for that phase ends the send at once; the manual clock, never advanced otherwise, lets no time pass.
TEST(WinHttpTest, ACloseOrTheTimeOutEndsASendWaitingToConnectOrForTheAnswer) {
  const ScopedVariables noProxies = NoProxies();
  for (const Ending ending : {Ending::kClose, Ending::kTimeOut}) {
    const DWORD expected = ending == Ending::kClose ? ERROR_WINHTTP_OPERATION_CANCELLED : ERROR_INTERNET_TIMEOUT;
    SCOPED_TRACE(ending == Ending::kClose ? "closed" : "timed out");
    {
      SCOPED_TRACE("connecting");
      crt::ManualClock clock;
      crt::ScopedClock scopedClock(clock);
      FullListener full;
      SendingThread sending(full.Port());
      EXPECT_EQ(EndTheWait(sending, clock, ending, kConnectTimeout), expected);
    }
    {
      SCOPED_TRACE("awaiting the answer");
      crt::ManualClock clock;
      crt::ScopedClock scopedClock(clock);
      ScriptedPeer silent({});
      SendingThread sending(silent.Port());
      silent.WaitForRequest();
      EXPECT_EQ(EndTheWait(sending, clock, ending, kReceiveTimeout), expected);
    }
  }
}

TEST(WinHttpTest, AnAnswerThatIsNotHttpOrNeverEndsItsStatusLineFailsTheSend) {
  const ScopedVariables noProxies = NoProxies();
  struct Case {
    std::string name;
    ScriptedPeer::Script script;
    DWORD status;
  };
  const Case cases[] = {
      {"another protocol", {"SSH-2.0-OpenSSH_9.2\r\n", {}, false}, ERROR_WINHTTP_INVALID_SERVER_RESPONSE},
      {"HTTP/0.9", {"GIF89a", {}, false}, ERROR_WINHTTP_INVALID_SERVER_RESPONSE},
      {"no status", {"HTTP/1.1 OK\r\n\r\n", {}, false}, ERROR_WINHTTP_INVALID_SERVER_RESPONSE},
      {"endless status line", {"HTTP/1.1 200 ", "OK ", false}, ERROR_WINHTTP_INVALID_SERVER_RESPONSE},
      {"closed unanswered", {"", {}, true}, ERROR_INTERNET_CONNECTION_ABORTED},
      {"closed mid status line", {"HTTP/1.1 20", {}, true}, ERROR_INTERNET_CONNECTION_ABORTED},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ScriptedPeer peer(test.script);
    EXPECT_EQ(SendHitTo(u"127.0.0.1", peer.Port(), u"/hit"), test.status);
    if (!test.script.filler.empty()) {
      EXPECT_TRUE(peer.WaitUntilClientGone());
    }
  }
}

// The hit only asks whether the server answered: a status line is an answer, however the head goes on, and
// no more of an endless head is read than the bound.
TEST(WinHttpTest, AStatusLineIsAnAnswerEvenWhenTheHeadNeverEnds) {
  const ScopedVariables noProxies = NoProxies();
  ScriptedPeer peer({"HTTP/1.1 200 OK\r\n", "X-Filler: aaaaaaaaaaaaaaaa\r\n", false});
  EXPECT_EQ(SendHitTo(u"127.0.0.1", peer.Port(), u"/hit"), ERROR_SUCCESS);
  EXPECT_TRUE(peer.WaitUntilClientGone());
}

TEST(WinHttpTest, ConnectionFailuresGiveTheirErrors) {
  const ScopedVariables noProxies = NoProxies();
  INTERNET_PORT gonePort = 0;
  {
    LoopbackHttpServer gone;
    gonePort = gone.Port();
  }
  EXPECT_EQ(SendHitTo(u"127.0.0.1", gonePort, u"/hit"), ERROR_INTERNET_CANNOT_CONNECT);
  // Refused for its empty label before any name server is asked, so that no network is needed.
  EXPECT_EQ(SendHitTo(u"no-such-host..invalid", 80, u"/hit"), ERROR_INTERNET_NAME_NOT_RESOLVED);
}

TEST(WinHttpTest, TheCallersHeadersAreSentAndReplaceTheDefaultsOfTheirName) {
  const ScopedVariables noProxies = NoProxies();
  LoopbackHttpServer server;
  EXPECT_EQ(SendHitTo(u"127.0.0.1", server.Port(), u"/hit", u"X-Installation: 42\r\nAccept: image/gif"), ERROR_SUCCESS);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].headers.at("host"), "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_EQ(requests[0].headers.at("user-agent"), "zemro! SimpleHTTP");
  EXPECT_EQ(requests[0].headers.at("x-installation"), "42");
  EXPECT_EQ(requests[0].headers.at("accept"), "image/gif");
}

// A proxy the environment names is the download client's to use: the proxy is asked for the whole address,
// though the server itself is gone.
TEST(WinHttpTest, AProxyInTheEnvironmentCarriesTheRequest) {
  LoopbackHttpServer proxy;
  INTERNET_PORT gonePort = 0;
  {
    LoopbackHttpServer gone;
    gonePort = gone.Port();
  }
  const ScopedVariables proxied(
      {{"http_proxy", proxy.Url("")}, {"no_proxy", std::nullopt}, {"NO_PROXY", std::nullopt}});
  proxy.AnswerPathsStarting("http://", {200, {}, "GIF89a"});
  EXPECT_EQ(SendHitTo(u"127.0.0.1", gonePort, u"/hit"), ERROR_SUCCESS);
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "http://127.0.0.1:" + std::to_string(gonePort) + "/hit");
}

// The download client follows a redirect; the request is carried by it from the start.
TEST(WinHttpTest, ARedirectIsFollowedFromTheStart) {
  const ScopedVariables noProxies = NoProxies();
  LoopbackHttpServer server;
  server.Answer("/old", {302, {"Location: /new"}, ""});
  server.Answer("/new", {200, {}, "GIF89a"});
  EXPECT_TRUE(SendHit(server.Port(), u"/old"));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].path, "/old");
  EXPECT_EQ(requests[1].path, "/old");
  EXPECT_EQ(requests[2].path, "/new");
}

bool LibcurlLoaded() { return dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr; }

// 0 when a plain hit was answered without libcurl and a redirected one loaded it.
int LoadsOfAPlainHitThenARedirect() {
  const ScopedVariables noProxies = NoProxies();
  LoopbackHttpServer server;
  server.Answer("/old", {302, {"Location: /new"}, ""});
  const bool plainAnswered = SendHit(server.Port(), u"/hit");
  const bool loadedByPlain = LibcurlLoaded();
  const bool redirectAnswered = SendHit(server.Port(), u"/old");
  return plainAnswered && !loadedByPlain && redirectAnswered && LibcurlLoaded() ? 0 : 1;
}

// In a process of its own: the hit every start sends must not load libcurl and the thirty libraries it brings.
TEST(WinHttpDeathTest, APlainHitLoadsNoLibcurlAndARedirectLoadsIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(LoadsOfAPlainHitThenARedirect()), testing::ExitedWithCode(0), "");
}

}  // namespace
