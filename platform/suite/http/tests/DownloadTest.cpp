#include "suite/http/Download.h"

#include <fstream>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "machine/TemporaryPrefix.h"

namespace suite::http {
namespace {

using testing_support::HttpAnswer;
using testing_support::LoopbackHttpServer;

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DownloadTest : public ::testing::Test {
 protected:
  DownloadRequest RequestFor(const std::string& path) {
    DownloadRequest request;
    request.url = server.Url(path);
    return request;
  }

  machine::TemporaryPrefix prefix;
  LoopbackHttpServer server;
};

TEST_F(DownloadTest, AFileArrivesByteForByteWithUserAgentAndHeadersAsSent) {
  std::string body;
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
    std::ofstream(target, std::ios::binary) << "old";
    DownloadRequest request;
    request.url = test.url;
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
  request.stallTimeout = std::chrono::milliseconds(0);
  std::promise<void> started;
  bool announced = false;
  request.progress = [&](uint64_t received, uint64_t) {
    if (received > 0 && !announced) {
      announced = true;
      started.set_value();
    }
  };
  Download download(request);
  auto running = std::async(std::launch::async, [&] { return download.ToFile(target); });
  started.get_future().wait();
  download.Cancel();
  const DownloadResult result = running.get();
  EXPECT_EQ(result.status, ERROR_CANCELLED);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(target.string() + ".download"));
}

TEST_F(DownloadTest, ANobodyListeningAddressCannotConnect) {
  DownloadRequest request;
  {
    LoopbackHttpServer gone;
    request.url = gone.Url("/x");
  }
  EXPECT_EQ(Download(request).ToMemory().status, ERROR_INTERNET_CANNOT_CONNECT);
}

}  // namespace
}  // namespace suite::http
