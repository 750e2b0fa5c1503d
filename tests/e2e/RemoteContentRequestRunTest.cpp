// A remote-content screen sends its request to the service the settings name: the service receives the encoded
// address, whose message carries the program's and the machine's values, and the page log keeps the plain
// address with the clean-up service's token masked.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "PeerProcess.h"
#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;

constexpr const char* kToken = "tok123";

class RemoteContentRequestRunTest : public e2e::ProgramRunTest {
 protected:
  explicit RemoteContentRequestRunTest(const std::vector<std::string>& options = {})
      : ProgramRunTest({"ComputerName=E2E-PC"}, WithCleanupService(options)) {
    const std::string base = server_.Url("/api/");
    // Element 5 goes over plain HTTP, which the loopback server speaks.
    std::ofstream(EngineFile("settings.ini"), std::ios::app)
        << "[zemro5/Common]\nIPMv2Domain=" << base << "\nIPMv2DomainFallback=" << base << "\nIpmProtocolHttp2015=5\n";
  }

  static std::vector<std::string> WithCleanupService(std::vector<std::string> options) {
    options.insert(options.end(), {"--cleanup-service", kToken});
    return options;
  }

  // The encoded requests the service received.
  std::vector<std::string> RequestPaths() const {
    std::vector<std::string> paths;
    for (const testing_support::HttpRequest& request : server_.Requests()) {
      if (request.method == "GET" && request.path.starts_with("/api/?data=")) {
        paths.push_back(request.path);
      }
    }
    return paths;
  }

  std::vector<std::string> Decoded(const std::string& path) const {
    testing_support::PeerProcess decoder(ZM_IPMDECODE, {server_.Url(path)});
    std::vector<std::string> lines;
    for (std::string line = decoder.ReadLine(); !line.empty(); line = decoder.ReadLine()) {
      lines.push_back(line);
    }
    EXPECT_EQ(decoder.Wait(), 0) << path;
    return lines;
  }

  // The page log is UTF-16 text of ASCII addresses.
  std::vector<std::string> PageLogLines() const {
    std::ifstream file(machine_ / "drive_c/ProgramData/ZEMRO Software/Zemro/log/HtmlRemoteContent.log",
                       std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::string text;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
      text += bytes[at];
    }
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  testing_support::LoopbackHttpServer server_;
};

TEST_F(RemoteContentRequestRunTest, TheServiceReceivesTheEncodedRequestAndTheLogThePlainOne) {
  // The HTML engine downloads on a thread of its own; the second step gives it time before the run ends.
  const ProgramRun run = Start({}, "app:remote_content_screen:5\nload_page:page_status\n");
  EXPECT_EQ(run.status, 0);

  const std::vector<std::string> paths = RequestPaths();
  ASSERT_EQ(paths.size(), 1u);
  const std::vector<std::string> message = Decoded(paths.front());
  for (const char* field : {"Element: 5", "ActionType: 1", "ProductVersionPrimary: 9", "ProductBuildNumber: 2013",
                            "ProgramLanguage: 1033", "ComputerName: \"E2E-PC\""}) {
    EXPECT_NE(std::ranges::find(message, field), message.end()) << field;
  }

  const std::vector<std::string> log = PageLogLines();
  const auto plain = std::ranges::find_if(log, [&](const std::string& line) {
    return line.find(server_.Url("/api/?action=1&")) != std::string::npos &&
           line.find("&p_elm=5&") != std::string::npos;
  });
  ASSERT_NE(plain, log.end());
  EXPECT_NE(plain->find("&p_jat=***&"), std::string::npos) << *plain;
  for (const std::string& line : log) {
    EXPECT_EQ(line.find(kToken), std::string::npos) << line;
  }
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

// A machine with two other active anti-virus products and Dropbox installed through the suite's offer and in
// use; the request is made while the settings window is open.
class RemoteContentProbesRunTest : public RemoteContentRequestRunTest {
 protected:
  RemoteContentProbesRunTest()
      : RemoteContentRequestRunTest({"--wmi", std::string(ZM_E2E_DATA) + "/security-center-products.json"}) {
    std::ofstream(machine_ / "registry/hkcu.reg", std::ios::app)
        << "\n[Software\\Dropbox]\n\"InstallPath\"=\"C:\\\\Users\\\\user\\\\AppData\\\\Roaming\\\\Dropbox\"\n"
        << "\n[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
        << "\"AppData\"=\"C:\\\\Users\\\\user\\\\AppData\\\\Roaming\"\n";
    const std::filesystem::path dropbox = machine_ / "drive_c/Users/user/AppData/Roaming/Dropbox";
    std::filesystem::create_directories(dropbox);
    std::ofstream(dropbox / "info.json") << "{}";
    std::ofstream(machine_ / "drive_c/Program Files/ZEMRO Software/Zemro/setup/Offers.ini")
        << "[Dropbox]\r\nOfferType=6\r\nProductInstallTried=1\r\nInstallReturn=0\r\n";
  }
};

TEST_F(RemoteContentProbesRunTest, TheRequestNamesTheOtherProductsDropboxAndTheSettingsPageShown) {
  const ProgramRun run =
      Start({},
            "frame:settings:IDR_HTM_DIALOG_SETTINGS:settings_protection\n"
            "driver:locate:contents\napp:remote_content_screen:5\nload_page:page_status\ndriver:dialog:cancel\n");
  EXPECT_EQ(run.status, 0);
  // The pages of the main window may ask for their own elements as well.
  std::vector<std::string> message;
  for (const std::string& path : RequestPaths()) {
    if (std::vector<std::string> decoded = Decoded(path); std::ranges::find(decoded, "Element: 5") != decoded.end()) {
      message = std::move(decoded);
    }
  }
  ASSERT_FALSE(message.empty()) << "no request for the screen's element";
  for (const char* field : {"ActiveAV: \"A,B\"", "DropBoxStatus: \"2\"", "Referer: \"settings_protection\""}) {
    EXPECT_NE(std::ranges::find(message, field), message.end()) << field << " in:\n" << Lines(message);
  }
}

}  // namespace
