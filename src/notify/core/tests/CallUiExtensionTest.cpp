/*
 * Runs CallUiExtension against a simulated engine whose answers come from a table of rewrites kept
 * in the engine's own settings. A test writes the table, makes the call and then looks at three
 * results: the returned status, the output buffer and the line the engine wrote to its journal.
 * Table and journal both live in the fixture's engine, so a case has to replace the first and
 * clear the second before it calls.
 */
#include "notify/core/CallUiExtension.h"

#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

std::filesystem::path ProgramFolder() {
  std::filesystem::path folder;
  EXPECT_EQ(machine::MapWindowsPath(u"C:\\Program Files\\ZEMRO Software\\Zemro", folder), 0u);
  return folder;
}

class CallUiExtensionTest : public ::testing::Test {
 protected:
  void ScriptRewrites(const char16_t* rewrites) {
    ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://enginesim/UiExtensions/Rewrites", rewrites), 0u);
    // Drops what setup and earlier cases left in the journal, so that a line found later stems
    // from the call under test.
    engine_.ClearJournal();
  }

  // The prefix must stay declared before the engine: members are built in this order, and
  // ProgramFolder maps its Windows path while the engine is being constructed.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  std::array<char16_t, 32> output_{};
};

TEST_F(CallUiExtensionTest, WithoutAnEngineNothingIsCalled) {
  output_.fill(u'#');
  EXPECT_EQ(CallUiExtension(nullptr, u"https://h/?data=", output_.data(), 32, u"https://h/?p_elm=8"),
            ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(output_[0], u'#');
  EXPECT_EQ(engine_.Journal().find("InvokeUiExtension"), std::string::npos);
}

TEST_F(CallUiExtensionTest, TheEngineAnswersFromTheRewriteScriptedForTheInput) {
  struct Case {
    const char16_t* rewrites;
    DWORD size;
    DWORD status;
    const char16_t* output;
  };
  const Case cases[] = {
      {u"", 32, ERROR_NOT_FOUND, u""},
      {u"{\"https://other/\":\"x\"}", 32, ERROR_NOT_FOUND, u""},
      {u"{\"https://h/\":\"https://a/\",\"https://h/?data\":\"https://b/\"}", 32, ERROR_SUCCESS, u"https://b/"},
      {u"{\"\":\"https://every/\"}", 32, ERROR_SUCCESS, u"https://every/"},
      {u"{\"\":\"https://every/\"}", 8, ERROR_INSUFFICIENT_BUFFER, u""},
  };
  for (const Case& c : cases) {
    ScriptRewrites(c.rewrites);
    output_.fill(u'\0');
    EXPECT_EQ(CallUiExtension(&engine_.Core(), u"https://h/?data=CA%3D", output_.data(), c.size, u"https://h/?a=1"),
              c.status)
        << c.size;
    EXPECT_EQ(std::u16string(output_.data()), c.output);
    EXPECT_NE(engine_.Journal().find("InvokeUiExtension(https://h/?data=CA%3D, " + std::to_string(c.size) +
                                     ", https://h/?a=1) -> " + std::to_string(c.status)),
              std::string::npos)
        << engine_.Journal();
  }
}

}  // namespace
