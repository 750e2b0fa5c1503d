#pragma once

#include <string_view>

namespace renderpage {

// The font configuration render-page draws with. Reading the system's rules for choosing among fonts is most
// of what drawing a small page costs, and those rules change nothing the renderer draws in the DejaVu fonts it
// names, as long as every character is one those fonts have: the rules order the fonts that stand in for the
// others. So a single page starts with fontconfig given the font folders and their caches alone, and takes the
// system's configuration as soon as a text it reads (the page, a sheet) may hold a character beyond plain
// ASCII, which every DejaVu face has. Pango takes the configuration in force at the first font looked up,
// which is when the page is laid out, after its sheets are read.
class FontChoice {
 public:
  void StartWithFoldersAlone();
  void Read(std::string_view text);

 private:
  bool foldersAlone_ = false;
};

// True when the text is printable ASCII, with no character reference or CSS escape that may stand for more.
bool IsPlainText(std::string_view text);

}  // namespace renderpage
