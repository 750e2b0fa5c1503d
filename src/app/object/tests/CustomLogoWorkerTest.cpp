/*
 * Runs the custom logo worker against a simulated engine, a temporary program folder and local
 * HTTP servers. A test sets the logo's address in the engine's properties and calls Run, then
 * looks at the status, the logo file, the address the engine remembers, the leftover download
 * files and the count of calls to the pages' callback. The runs of one test share the engine, the
 * folder and one CustomLogoDownloads, so what an earlier run remembered or a Stop carries over to
 * the next run.
 */
#include "app/object/CustomLogoWorker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "StreamingHttpServer.h"
#include "app/object/CustomLogoDownloads.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

using testing_support::HttpAnswer;
using testing_support::LoopbackHttpServer;
using testing_support::StreamingHttpServer;

constexpr char16_t kProgramFolder[] = u"C:\\Program Files\\ZEMRO Software\\Zemro";
constexpr char16_t kOldAddress[] = u"https://partner.example/old-logo.png";

class CustomLogoWorkerTest : public ::testing::Test {
 protected:
  // A path that cannot be mapped is recorded as a failure, but the test goes on with whatever path
  // came back.
  static std::filesystem::path HostPath(const std::u16string& path) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    return host;
  }
  std::filesystem::path ProgramFolder() const { return HostPath(kProgramFolder); }
  std::u16string LogoPath() const { return std::u16string(kProgramFolder) + u"\\CustomLogo"; }
  // A missing file reads as an empty text, just like an empty one, so tests for a removed logo ask
  // LogoExists instead.
  std::string Logo() const {
    std::ifstream file(HostPath(LogoPath()));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  bool LogoExists() const { return std::filesystem::exists(HostPath(LogoPath())); }
  // A logo in place, downloaded earlier from another address.
  void PutOldLogo() {
    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // before a run looks at it.
    std::ofstream(HostPath(LogoPath())) << "old";
    ASSERT_EQ(engine_.Core().SetUIString(u"CustomLogoUrl", kOldAddress), 0u);
  }
  std::u16string Remembered() {
    char16_t remembered[256] = {};
    EXPECT_EQ(engine_.Core().GetUIString(u"CustomLogoUrl", remembered, 256), 0u);
    return remembered;
  }
  void SetAddress(const std::u16string& address) {
    ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://zemro5/Common/CustomLogo", address.c_str()), 0u);
  }
  // Answers under one fixed path, so a second call changes the content while the address stays the
  // same.
  std::u16string Serve(const std::string& content) {
    server_.Answer("/logo.png", {200, {}, content});
    return crt::Utf8ToUtf16(server_.Url("/logo.png"));
  }
  // Works on the calling thread and returns the worker's status. Each call of the callback adds
  // one to told_, which tests use to count how often the pages were told.
  DWORD Run() {
    return CustomLogoWorker(engine_.Core(), LogoPath(), downloads_, [this] { ++told_; });
  }
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // Keeps the names that start with "clg". The logo itself is named CustomLogo and so does not
  // count as a download file.
  std::vector<std::string> DownloadFiles() const {
    std::vector<std::string> names = FileNames();
    std::erase_if(names, [](const std::string& name) { return !name.starts_with("clg"); });
    return names;
  }

  // Declared before engine_, whose initializer already maps a path of the program folder; the
  // prefix is therefore there first and goes after the engine.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, HostPath(kProgramFolder)};
  LoopbackHttpServer server_;
  CustomLogoDownloads downloads_;
  int told_ = 0;
};

TEST_F(CustomLogoWorkerTest, WithoutAnAddressTheLogoIsRemovedAndThePagesAreTold) {
  std::ofstream(HostPath(LogoPath())) << "old";
  SetAddress(u"");
  EXPECT_EQ(Run(), 0u);
  EXPECT_FALSE(LogoExists());
  EXPECT_EQ(told_, 1);
}

TEST_F(CustomLogoWorkerTest, ANewAddressIsDownloadedAndRemembered) {
  const std::u16string address = Serve("partner logo");
  SetAddress(address);
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(Logo(), "partner logo");
  EXPECT_EQ(told_, 1);
  EXPECT_EQ(Remembered(), address);
  EXPECT_EQ(DownloadFiles(), std::vector<std::string>{});
}

TEST_F(CustomLogoWorkerTest, TheSameAddressWithItsLogoInPlaceDownloadsNothing) {
  SetAddress(Serve("partner logo"));
  ASSERT_EQ(Run(), 0u);
  // Same address, new content: had the second run downloaded again, both the request count and the
  // logo's text would show it. The pages are told on that run too, which makes told_ 2.
  Serve("a newer logo");
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(Logo(), "partner logo");
  EXPECT_EQ(told_, 2);
  std::filesystem::remove(HostPath(LogoPath()));
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(Logo(), "a newer logo") << "without its file the same address is downloaded again";
}

TEST_F(CustomLogoWorkerTest, AFailedDownloadLeavesNoLogoAndNoFileOfItsOwn) {
  PutOldLogo();
  SetAddress(crt::Utf8ToUtf16(server_.Url("/missing.png")));
  // The server has no answer set for this path. Unlike an answer that is too large, this failure
  // also removes the logo that was in place.
  EXPECT_EQ(Run(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(LogoExists());
  EXPECT_EQ(DownloadFiles(), std::vector<std::string>{}) << "the download's own files are gone too";
  EXPECT_EQ(told_, 1);
}

TEST_F(CustomLogoWorkerTest, AnAnswerPastTheBoundLeavesNothingAndTheOldLogoStays) {
  // 256u << 20 is 268,435,456 bytes.
  StreamingHttpServer large(256u << 20);
  StreamingHttpServer endless;
  const std::u16string largest = Serve(std::string(kCustomLogoMaxBytes, 'l'));
  // Together with the case of exactly kCustomLogoMaxBytes this pins the bound as inclusive: that
  // many bytes are accepted, one more is refused.
  server_.Answer("/one-byte-more.png", {200, {}, std::string(kCustomLogoMaxBytes + 1, 'm')});
  struct Case {
    const char* what;
    std::u16string address;
    DWORD status;
  };
  const Case cases[] = {
      {"256 MiB announced", crt::Utf8ToUtf16(large.Url("/logo.png")), ERROR_FILE_TOO_LARGE},
      {"no length and no end", crt::Utf8ToUtf16(endless.Url("/logo.png")), ERROR_FILE_TOO_LARGE},
      {"one byte past the bound", crt::Utf8ToUtf16(server_.Url("/one-byte-more.png")), ERROR_FILE_TOO_LARGE},
      {"the bound itself", largest, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    // Puts back both the file and the remembered address before each case, so no case depends on
    // what the one before it left.
    PutOldLogo();
    SetAddress(c.address);
    EXPECT_EQ(Run(), c.status) << c.what;
    EXPECT_EQ(DownloadFiles(), std::vector<std::string>{}) << c.what;
    if (c.status == ERROR_SUCCESS) {
      EXPECT_EQ(Logo().size(), kCustomLogoMaxBytes) << c.what;
      continue;
    }
    EXPECT_EQ(Logo(), "old") << c.what;
    EXPECT_EQ(Remembered(), kOldAddress) << c.what << ": the next refresh asks for the new address again";
  }
}

TEST_F(CustomLogoWorkerTest, ARunFindsNoneOfTheFilesAKilledRunLeftAndKeepsOthers) {
  // The first three names go: one or four hexadecimal digits after "clg", then .tmp, with or
  // without .download. Five digits, as in clg12345.tmp, or another ending, as in clgnotes.txt,
  // keep a file in place.
  for (const char* name : {"clg1A2B.tmp", "clg1A2B.tmp.download", "clgf.tmp", "clgnotes.txt", "clg12345.tmp"}) {
    std::ofstream(ProgramFolder() / name) << "x";
  }
  SetAddress(Serve("partner logo"));
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(DownloadFiles(), (std::vector<std::string>{"clg12345.tmp", "clgnotes.txt"}))
      << "only the names of logo downloads go";
}

TEST_F(CustomLogoWorkerTest, StopEndsARunningDownloadLeavingNothingAndRefusesLaterOnes) {
  PutOldLogo();
  server_.Answer("/logo.png", {200, {}, std::string(100000, 's'), true});
  SetAddress(crt::Utf8ToUtf16(server_.Url("/logo.png")));
  DWORD status = 0;
  std::thread worker([&] { status = Run(); });
  const auto downloading = [this] {
    const std::vector<std::string> files = DownloadFiles();
    return std::any_of(files.begin(), files.end(), [](const std::string& name) { return name.ends_with(".download"); });
  };
  // Waits until the .download file shows up, so that Stop meets a download under way and not a
  // worker that has yet to begin.
  while (!downloading()) {
    std::this_thread::yield();
  }
  downloads_.Stop();
  // Checked before the join on purpose: the files must be gone when Stop returns, not merely when
  // the worker's thread has ended.
  EXPECT_EQ(DownloadFiles(), std::vector<std::string>{}) << "gone once Stop came back";
  // The worker writes status without a lock, so it may be read only after the join.
  worker.join();
  EXPECT_EQ(status, ERROR_CANCELLED);
  EXPECT_EQ(Logo(), "old");
  EXPECT_EQ(Remembered(), kOldAddress);

  // Uses the same downloads_ object, which stays stopped; the run is cancelled although the
  // address is still set.
  EXPECT_EQ(Run(), ERROR_CANCELLED);
  // The stop may come before the first request reaches the server, so only "no second one" is certain.
  EXPECT_LE(server_.Requests().size(), 1u) << "nothing is downloaded after the stop";
  // Both cancelled runs told the pages once, although neither changed the logo.
  EXPECT_EQ(told_, 2);
}

}  // namespace
