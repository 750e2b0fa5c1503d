// The engine's result texts handed to the pages as they are.

#include "browser/bridge/EngineResultFunctions.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "BridgeTesting.h"

namespace bridgetest {
namespace {

// Checks that GetHNSResults and GetSkipfastResults hand a page the engine's result file as one
// string. Store and Remove put the file into the engine's data folder under the test prefix or
// take it out, and Call then runs the function by name. The text is expected back unparsed, with
// only its encoding changed from UTF-8 to UTF-16.
class EngineResultFunctionsTest : public BridgeTest {
 protected:
  void Store(const char* file, const std::string& bytes) const {
    const std::filesystem::path folder =
        prefix_.Root() / "drive_c" / "ProgramData" / "ZEMRO Software" / "Zemro" / "enginesim";
    std::filesystem::create_directories(folder);
    // Binary mode keeps the bytes as given. The stream is a temporary, so the file is flushed and
    // closed before the next statement reads it.
    std::ofstream(folder / file, std::ios::binary) << bytes;
  }
  void Remove(const char* file) const {
    std::filesystem::remove(prefix_.Root() / "drive_c" / "ProgramData" / "ZEMRO Software" / "Zemro" / "enginesim" /
                            file);
  }
};

TEST_F(EngineResultFunctionsTest, NothingFromTheEngineIsOneEmptyText) {
  Remove("home_network_results.json");
  Remove("skipfast_results.json");
  for (const char16_t* name : {u"GetHNSResults", u"GetSkipfastResults"}) {
    const CefRefPtr<CefListValue> results = Call(name, nullptr);
    // A char16_t text cannot be streamed into the message, so its length names the failing case:
    // 13 or 18.
    ASSERT_EQ(results->GetSize(), 1u) << std::u16string(name).size();
    EXPECT_EQ(results->GetType(0), VTYPE_STRING);
    EXPECT_EQ(results->GetString(0).ToString16(), u"");
  }
}

TEST_F(EngineResultFunctionsTest, TheEnginesUtf8TextArrivesAsItIs) {
  Store("home_network_results.json", "{\"router\":\"Fritz\xc3\xa4\"}");
  Store("skipfast_results.json", "{\"junk\":\"12 MB \xe2\x82\xac\"}");
  EXPECT_EQ(Call(u"GetHNSResults", nullptr)->GetString(0).ToString16(), u"{\"router\":\"Fritz\u00e4\"}");
  EXPECT_EQ(Call(u"GetSkipfastResults", nullptr)->GetString(0).ToString16(), u"{\"junk\":\"12 MB \u20ac\"}");
  EXPECT_NE(Journal().find("GetSkipfastResults() -> 0"), std::string::npos);
}

}  // namespace
}  // namespace bridgetest
