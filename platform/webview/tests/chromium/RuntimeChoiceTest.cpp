/*
 * Checks how environment variables choose between the in-process runtime and a Chromium
 * executable, and what is left when Chromium cannot be used. The fixture's folder holds files that
 * differ in content and permissions. One test asks ChooseRuntime directly; the other takes each
 * case from CefInitialize to CefShutdown and counts the message on stderr over all of them. Both
 * change state of the whole process.
 */
#include "chromium/RuntimeChoice.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScopedVariables.h"
#include "chromium/DevToolsConnection.h"
#include "chromium/ScratchFolder.h"
#include "webview/BrowserRuntime.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"

namespace webview::chromium {
namespace {

using testing_support::ScopedVariables;
namespace stdfs = std::filesystem;

constexpr char kMissingLine[] = "chromium not found: web pages are shown offline\n";

// A folder with an executable "chromium" in "bin", an executable that is no program and a file that may not run.
class RuntimeChoiceTest : public ::testing::Test {
 protected:
  // The assertion comes first because Root() dereferences the optional; a fatal failure here also
  // keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(folder_);
    stdfs::create_directory(Root() / "bin");
    Write(Root() / "bin" / "chromium", "#!/bin/sh\n", stdfs::perms::owner_all);
    // The execute permission lets this file be chosen, so its failure shows only when it is
    // started.
    Write(Root() / "no-program", "neither a script nor a program", stdfs::perms::owner_all);
    Write(Root() / "not-executable", "#!/bin/sh\n", stdfs::perms::owner_read | stdfs::perms::owner_write);
  }

  // The stream is a temporary, closed at the end of its statement, so the text is written before
  // the permissions change. These replace whatever the umask left.
  static void Write(const stdfs::path& file, const std::string& text, stdfs::perms permissions) {
    std::ofstream(file) << text;
    stdfs::permissions(file, permissions);
  }

  stdfs::path Root() const { return folder_->Path(); }

  std::optional<ScratchFolder> folder_ = ScratchFolder::Make();
};

TEST_F(RuntimeChoiceTest, TheVariablesChooseTheRuntimeAndTheExecutable) {
  struct Case {
    const char* name;
    std::optional<std::string> browser;
    std::optional<std::string> named;
    std::string path;
    bool fakeAsked;
    std::string executable;
  };
  const std::string found = (Root() / "bin" / "chromium").string();
  // A named file that cannot run gives no executable even though "bin" on the path holds a good
  // one: a bad name does not fall back to the search. A folder is refused although folders usually
  // carry execute permission.
  const std::vector<Case> cases = {
      {"forced fake", "fake", found, (Root() / "bin").string(), true, ""},
      {"named", std::nullopt, found, "", false, found},
      {"named for another runtime", "chromium", found, "", false, found},
      {"named but not executable", std::nullopt, (Root() / "not-executable").string(), (Root() / "bin").string(), false,
       ""},
      {"named a folder", std::nullopt, Root().string(), "", false, ""},
      {"on the path", std::nullopt, std::nullopt, "/nonexistent:" + (Root() / "bin").string(), false, found},
      {"a relative folder of the path", std::nullopt, std::nullopt, "bin", false, ""},
      {"nowhere", std::nullopt, std::nullopt, "/nonexistent", false, ""},
  };
  const stdfs::path previousFolder = stdfs::current_path();
  // From here the relative entry "bin" would lead to the real executable, so the empty answer in
  // that case shows that relative folders are skipped, not that nothing was there.
  stdfs::current_path(Root());
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const ScopedVariables variables({{"ZM_BROWSER", each.browser}, {"ZM_CHROMIUM", each.named}, {"PATH", each.path}});
    const RuntimeChoice choice = ChooseRuntime();
    EXPECT_EQ(choice.fakeAsked, each.fakeAsked);
    EXPECT_EQ(choice.executable, each.executable);
  }
  // The loop uses EXPECT, which carries on after a failure, so a failed case still reaches this
  // restoring line.
  stdfs::current_path(previousFolder);
}

TEST_F(RuntimeChoiceTest, AMissingChromiumIsSaidOnceAndTheInProcessRuntimeServes) {
  struct Case {
    const char* name;
    std::optional<std::string> browser;
    std::string named;
    bool chosen;
    bool missing;
  };
  // Two cases end with Chromium missing but the message may appear once, so it is limited per
  // process, not per initialization. The last case must report nothing missing, so that state does
  // not carry over from the case before.
  const std::vector<Case> cases = {
      {"not found", std::nullopt, (Root() / "not-executable").string(), false, true},
      {"fails to start", std::nullopt, (Root() / "no-program").string(), true, true},
      {"not asked for", "fake", (Root() / "no-program").string(), false, false},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const ScopedVariables variables({{"ZM_BROWSER", each.browser}, {"ZM_CHROMIUM", each.named}});
    ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
    EXPECT_EQ(UsesChromium(), each.chosen);
    // Fatal, because the block below dereferences the connection whenever the case expects one.
    ASSERT_EQ(ActiveConnection() != nullptr, each.chosen);
    if (each.chosen) {
      // Chromium starts with the first command; one that cannot start is answered at once.
      EXPECT_FALSE(ChromiumMissing());
      std::string error;
      ActiveConnection()->Send("", "Target.createTarget", Json::Value(),
                               [&](const Json::Value&, const std::string& reason) { error = reason; });
      // Delivers the answer while "error", which the callback holds by reference, is still alive.
      fake::RunUntilIdle();
      EXPECT_EQ(error, "closed");
    }
    // These hold for all cases: after a failed start the runtime has already switched over,
    // without a new CefInitialize.
    EXPECT_EQ(ChromiumMissing(), each.missing);
    EXPECT_FALSE(UsesChromium());
    EXPECT_EQ(ActiveConnection(), nullptr);
    CefShutdown();
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = said.find(kMissingLine); at != std::string::npos; at = said.find(kMissingLine, at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << said;
}

}  // namespace
}  // namespace webview::chromium
