// The renderer's container as litehtml asks it to split texts into words and spaces.

#include "CairoContainer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hlrender {
namespace {

// Words and spaces in their order, each marked by what it is.
std::vector<std::string> Pieces(const std::function<void(const char*, const std::function<void(const char*)>&,
                                                         const std::function<void(const char*)>&)>& split,
                                const std::string& text) {
  std::vector<std::string> pieces;
  split(
      text.c_str(), [&pieces](const char* word) { pieces.push_back("word:" + std::string(word)); },
      [&pieces](const char* space) { pieces.push_back("space:" + std::string(space)); });
  return pieces;
}

// The container splits a text into the same words and spaces as litehtml's own splitting does, whatever
// whitespace it holds and wherever, in ASCII text and in text beyond it.
TEST(CairoContainerSplitText, SplitsAsLitehtmlDoes) {
  CairoContainer container;
  const auto ours = [&container](const char* text, const auto& onWord, const auto& onSpace) {
    container.split_text(text, onWord, onSpace);
  };
  const auto litehtmls = [&container](const char* text, const auto& onWord, const auto& onSpace) {
    container.litehtml::document_container::split_text(text, onWord, onSpace);
  };
  const char* const texts[] = {"",
                               "word",
                               "two words",
                               "  leading and trailing  ",
                               "tabs\tand\nnew lines\r\nand\fform feeds",
                               "a vertical\vtab stays in its word",
                               "C:\\Users\\demo\\file_7.exe",
                               "na\xC3\xAFve caf\xC3\xA9 words",
                               "\xE4\xB8\xAD\xE6\x96\x87 mixed\xE5\xAD\x97text"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Pieces(ours, text), Pieces(litehtmls, text));
  }
  EXPECT_EQ(Pieces(ours, " a\tb "), (std::vector<std::string>{"space: ", "word:a", "space:\t", "word:b", "space: "}));
}

}  // namespace
}  // namespace hlrender
