// What the program's own pages must hold for their controls to work as they look.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The engine opens a select only with the drop-down type; a plain one is a list box with every option in place, which
// a page meant as a one-line choice would not fit.
TEST(ShippedPagesTest, EveryOneLineSelectIsADropDown) {
  static const std::regex selectTag(R"re(<select\b[^>]*>)re", std::regex::icase);
  static const std::regex listOrDropDown(R"re(\bsize=|\bmultiple\b|type="select-dropdown")re", std::regex::icase);
  size_t selects = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(ZM_COMMON_PAGES)) {
    if (entry.path().extension() != ".html") {
      continue;
    }
    std::ifstream in(entry.path());
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto tag = std::sregex_iterator(page.begin(), page.end(), selectTag); tag != std::sregex_iterator(); ++tag) {
      EXPECT_TRUE(std::regex_search(tag->str(), listOrDropDown)) << tag->str() << " in " << entry.path().filename();
      ++selects;
    }
  }
  EXPECT_GE(selects, 20U) << "the pages' selects are found";
}

}  // namespace
