// What the file-exclusion list relies on of the engine's withdrawal of a file exclusion, here on the simulated
// engine: each call is journalled with its arguments, the stored exclusions stay the engine's own, and a call
// without the list's address or the path is refused.

#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"

namespace {

constexpr char16_t kUrl[] = u"zemrocfg://exclusions/Global/ExcludeHashes";
constexpr char16_t kPath[] = u"exclusions/Global/ExcludeHashes";

class EngineHashExclusionTest : public adaptertest::AdapterTest {
 protected:
  IZemroCore& Core() const { return *apptest::Context(*app_).Core(); }
};

TEST_F(EngineHashExclusionTest, AWithdrawalIsJournalledWithItsArgumentsAndLeavesTheStoredList) {
  SetText(kPath, u"C:\\Data\\one.txt<9F86D081884C7D65>");
  EXPECT_EQ(Core().UpdateHashExclusion(kUrl, u"C:\\Data\\one.txt", 0, 1), 0u);
  EXPECT_NE(
      Journal().find("UpdateHashExclusion(zemrocfg://exclusions/Global/ExcludeHashes, C:\\Data\\one.txt, 0, 1) -> 0"),
      std::string::npos)
      << Journal();
  EXPECT_EQ(Text(kPath), u"C:\\Data\\one.txt<9F86D081884C7D65>");
}

TEST_F(EngineHashExclusionTest, WithoutTheListOrThePathTheCallIsRefused) {
  struct Case {
    const char16_t* url;
    const char16_t* path;
  };
  const Case cases[] = {{nullptr, u"C:\\Data\\one.txt"}, {kUrl, nullptr}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(Core().UpdateHashExclusion(c.url, c.path, 0, 1), static_cast<DWORD>(ERROR_INVALID_PARAMETER))
        << (c.url != nullptr) << (c.path != nullptr);
  }
}

}  // namespace
