// A web-content window on a real headless Chromium: the account window opened on a page of the TLS loopback
// server, which Chromium reaches under the maker's host name. The page asks the program for its product over the
// bridge, writes the answer and asks for the statistics window; a friendly image reaches the server, a foreign one
// is refused before it leaves; the server's session cookie is gone once the main window's close deleted the
// session cookies, its persistent one stays.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackTlsServer.h"
#include "PictureInk.h"
#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;
using testing_support::HttpRequest;

constexpr const char* kFriendlyHost = "test.zemro.com";
// Not the maker's, so no friendly host; the host rules send it to the same server, whose certificate names it
// too, so nothing but the program's refusal keeps its request away.
constexpr const char* kForeignHost = "ads.example.net";
// The answer's box on the page, a colour no page of the program has.
constexpr uint32_t kAnswerGreen = 0x2A7F3F;
constexpr const char* kSessionCookie = "zm_session=s1";
constexpr const char* kPersistentCookie = "zm_kept=k1";

// The bridge answers with the product of the engine's edition 3.
constexpr const char* kBridgePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge</title>
<style>
  body { margin: 0; padding: 12px; background: #ffffff; font: 18px sans-serif; }
  #answer { width: 320px; height: 60px; padding: 8px; background: #2a7f3f; color: #ffffff; }
  img { width: 1px; height: 1px; }
</style></head>
<body><p>Asking the program</p>
<script>
app.asyncCall('GetProduct', function (results) {
  var answer = document.createElement('div');
  answer.id = 'answer';
  answer.textContent = 'Product: ' + results[0];
  document.body.appendChild(answer);
  var friendly = new Image();
  friendly.src = '/friendly.png?answer=' + encodeURIComponent(results[0]);
  document.body.appendChild(friendly);
  // A page's own host as Referer lets the program fetch what the page asks for from anywhere; without one the
  // foreign host is judged by itself.
  var foreign = new Image();
  foreign.referrerPolicy = 'no-referrer';
  foreign.src = 'https://ads.example.net/foreign.png';
  document.body.appendChild(foreign);
  ZmCommand('app:statistics');
}, []);
</script></body></html>)";

// Reached after the session cookies were deleted: its request shows which cookies are left, and the help
// window it asks for tells the driver that it was loaded.
constexpr const char* kAfterPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>after</title></head>
<body><p>Again</p><script>ZmCommand('app:help');</script></body></html>)";

// Chromium as the layer finds it: named by ZM_CHROMIUM, else on the PATH.
bool ChromiumInstalled() {
  if (const char* named = std::getenv("ZM_CHROMIUM"); named != nullptr && *named != '\0') {
    return std::filesystem::exists(named);
  }
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / "chromium")) {
      return true;
    }
  }
  return false;
}

class ChromiumBridgeRunTest : public e2e::ProgramRunTest {
 protected:
  ChromiumBridgeRunTest() : ProgramRunTest({"Edition=3"}) {
    server_.Answer(
        "/bridge.html",
        {200,
         {"Content-Type: text/html; charset=utf-8", std::string("Set-Cookie: ") + kSessionCookie + "; Path=/; Secure",
          std::string("Set-Cookie: ") + kPersistentCookie + "; Max-Age=3600; Path=/; Secure"},
         kBridgePage});
    server_.Answer("/after.html", {200, {"Content-Type: text/html; charset=utf-8"}, kAfterPage});
    environment_ = {"ZM_BROWSER=chromium", "ZM_CHROMIUM_TEST_SPKI=" + server_.Certificate().SpkiSha256Base64(),
                    "ZM_CHROMIUM_TEST_HOST_RULES=" + server_.HostResolverRules()};
  }

  // The requests for paths starting with `start`.
  std::vector<HttpRequest> RequestsOf(const std::string& start) const {
    std::vector<HttpRequest> found;
    for (const HttpRequest& request : server_.Requests()) {
      if (request.path.starts_with(start)) {
        found.push_back(request);
      }
    }
    return found;
  }

  static std::string CookieHeader(const HttpRequest& request) {
    const auto cookie = request.headers.find("cookie");
    return cookie == request.headers.end() ? "" : cookie->second;
  }

  // What the driver said, without the engine's calls: where a failed run stopped.
  static std::string Transcript(const ProgramRun& run) {
    std::string lines;
    for (const std::string& line : run.output) {
      if (!line.starts_with("uidriver: engine call: ")) {
        lines += line + "\n";
      }
    }
    return lines;
  }

  static std::vector<std::string> PicturesOf(const ProgramRun& run, const std::string& window) {
    std::vector<std::string> files;
    for (const std::string& line : run.LinesStarting(std::string(ProgramRun::kPictureLine))) {
      if (line.find(window) != std::string::npos) {
        files.push_back(line.substr(ProgramRun::kPictureLine.size()));
      }
    }
    return files;
  }

  testing_support::LoopbackTlsServer server_{{kFriendlyHost, kForeignHost}};
};

TEST_F(ChromiumBridgeRunTest, APageOfTheMakersHostCallsTheProgramAndItsSessionCookieEndsWithTheMainWindow) {
  if (!ChromiumInstalled()) {
    GTEST_SKIP() << "chromium is not installed: the web-content windows' real engine cannot be tried here";
  }
  const ProgramRun run = Start({}, "load_page:page_account:" + std::string(kFriendlyHost) +
                                       "/bridge.html\n"
                                       // The statistics window's page is there once the page's command has run.
                                       "driver:await:#web[ready]\n"
                                       // The main window's close deletes the session cookies.
                                       "click_button:#close\n"
                                       "load_page:page_account:" +
                                       kFriendlyHost +
                                       "/after.html\n"
                                       "driver:await:#help_browser[ready]\n");
  EXPECT_EQ(run.status, 0) << Transcript(run);
  EXPECT_TRUE(run.Printed("uidriver: web window \"web\" ready in \"Statistics\"")) << "the page's command ran";

  // The answer the bridge gave: the product of edition 3, read back from the image's address.
  const std::vector<HttpRequest> friendly = RequestsOf("/friendly.png");
  ASSERT_EQ(friendly.size(), 1U);
  EXPECT_EQ(friendly[0].path, "/friendly.png?answer=suite");
  EXPECT_EQ(friendly[0].headers.at("host"), kFriendlyHost);
  EXPECT_TRUE(RequestsOf("/foreign.png").empty()) << "the foreign host's image never left the program";
  for (const HttpRequest& request : server_.Requests()) {
    EXPECT_NE(request.headers.count("host") ? request.headers.at("host") : "", kForeignHost) << request.path;
  }

  // The page's answer in its window's picture: the green box with a line of white text in it.
  const std::vector<std::string> pictures = run.MainWindowPictures();
  const auto answered = std::ranges::find_if(pictures, [](const std::string& file) {
    const e2e::PictureInk picture(file);
    const std::optional<e2e::PictureBox> box = picture.ColourBox(kAnswerGreen);
    return box && box->right - box->left > 200 &&
           !picture.Bands(*box, [](const e2e::Rgb& ink) { return ink.red > 200 && ink.green > 200 && ink.blue > 200; })
                .empty();
  });
  EXPECT_NE(answered, pictures.end()) << "no picture of the main window shows the page's answer";

  // Both cookies came with the friendly image; after the main window closed, only the persistent one.
  EXPECT_NE(CookieHeader(friendly[0]).find(kSessionCookie), std::string::npos) << CookieHeader(friendly[0]);
  EXPECT_NE(CookieHeader(friendly[0]).find(kPersistentCookie), std::string::npos) << CookieHeader(friendly[0]);
  const std::vector<HttpRequest> after = RequestsOf("/after.html");
  ASSERT_EQ(after.size(), 1U);
  EXPECT_EQ(CookieHeader(after[0]), kPersistentCookie);
  EXPECT_FALSE(PicturesOf(run, "-_32770-Statistics").empty());
  ExpectEngineSawOneWholeRun();
}

}  // namespace
