#pragma once

#include <map>
#include <string>
#include <utility>

#include <litehtml/litehtml.h>

#include "SelectorNeeds.h"

namespace hlengine {
struct StyleSheet;
}  // namespace hlengine

namespace hlrender {

// A sheet's text as litehtml reads it: state pseudo-classes made attribute selectors, and two leading blanks,
// since litehtml strips comments with a loop that never ends when an unclosed "/*" stands at offset 1.
std::string LitehtmlSheetText(std::string_view css);

// Page sheets as litehtml reads them, each parsed once: the frames of a window name the same sheets, and a
// page loaded again names the same texts. A sheet with an at-rule is left to be parsed for its document, to
// which its media lists and imports belong.
class ParsedSheets {
 public:
  struct Sheet {
    SelectorNeeds needs;
    // In the sheet's order, unsorted: appended after other sheets' rules, they take their places there.
    litehtml::css rules;
  };

  // The sheet parsed, or null when it is to be parsed for its document. Valid until the next call.
  const Sheet* Find(const hlengine::StyleSheet& sheet);

 private:
  std::map<std::pair<std::u16string, std::string>, Sheet> sheets_;
};

}  // namespace hlrender
