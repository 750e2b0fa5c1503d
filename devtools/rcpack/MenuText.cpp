/*
 * Builds the binary menu template of Windows from an indented text. Each line that is neither
 * blank nor a comment is parsed into a flat list of entries, where depth alone records the
 * nesting, and the nesting is checked against the entry before as the list grows. Packing starts
 * only once the whole text has passed, because the end mark of a level depends on the entries that
 * follow. Any error leaves as an exception that names the menu line or the menu as a whole.
 */
#include "MenuText.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "crt/Utf.h"
#include "win32/Menus.h"

namespace rcpack {
namespace {

// The id has no meaning for a popup and stays 0 for a separator.
struct Entry {
  size_t depth = 0;
  UINT option = 0;
  WORD id = 0;
  std::u16string text;
  bool popup = false;
};

// Low byte first, as the template needs: 0x1234 is written as 34 12.
void AppendWord(std::string& out, WORD value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// Line 0 names the text as a whole.
[[noreturn]] void Malformed(size_t line, const std::string& why) {
  throw std::runtime_error((line == 0 ? std::string("menu: ") : "menu line " + std::to_string(line) + ": ") + why);
}

// Words are compared as they stand between the commas, so a blank after a comma makes the flag
// unknown. Empty braces give no flags.
UINT FlagsOf(const std::string& text, size_t line) {
  UINT flags = 0;
  std::stringstream words(text);
  for (std::string word; std::getline(words, word, ',');) {
    if (word == "grayed") {
      flags |= MF_GRAYED;
    } else if (word == "disabled") {
      flags |= MF_DISABLED;
    } else if (word == "checked") {
      flags |= MF_CHECKED;
    } else {
      Malformed(line, "unknown flag " + word);
    }
  }
  return flags;
}

Entry ParseItem(const std::string& rest, size_t line) {
  Entry entry;
  std::istringstream words(rest);
  std::string id;
  words >> id;
  size_t used = 0;
  unsigned long value = 0;
  try {
    // Base 0 takes the base from the prefix: "0x10" is 16 and "010" is 8. The check of used below
    // refuses trailing characters, as in "12ab".
    value = std::stoul(id, &used, 0);
  } catch (const std::exception&) {
    Malformed(line, "bad id " + id);
  }
  if (used != id.size() || value > 0xFFFF) {
    Malformed(line, "bad id " + id);
  }
  entry.id = static_cast<WORD>(value);
  std::string text;
  std::getline(words, text);
  text.erase(0, text.find_first_not_of(' '));
  if (text.ends_with('}')) {
    // The last "{" opens the flags, so earlier braces remain part of the text.
    const size_t open = text.rfind('{');
    if (open == std::string::npos) {
      Malformed(line, "unopened flags");
    }
    // For "Open {grayed}" open is 5 and the size 13, so the six characters from 6 on are the
    // flags, and the text is then cut back to "Open".
    entry.option = FlagsOf(text.substr(open + 1, text.size() - open - 2), line);
    text.erase(text.find_last_not_of(' ', open - 1) + 1);
  }
  entry.text = crt::Utf8ToUtf16(text);
  return entry;
}

Entry ParseLine(const std::string& line, size_t number) {
  // The caller has already skipped blank lines, so a character other than a space is sure to be
  // found.
  const size_t indent = line.find_first_not_of(' ');
  if (indent % 2 != 0) {
    Malformed(number, "indentation is not a multiple of two");
  }
  const std::string body = line.substr(indent);
  const size_t space = body.find(' ');
  const std::string keyword = body.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : body.substr(space + 1);
  Entry entry;
  if (keyword == "popup") {
    entry.popup = true;
    entry.option = MF_POPUP;
    entry.text = crt::Utf8ToUtf16(rest);
  } else if (keyword == "item") {
    entry = ParseItem(rest, number);
  } else if (keyword == "separator" && rest.empty()) {
    entry.option = MF_SEPARATOR;
  } else {
    Malformed(number, "unknown entry " + keyword);
  }
  // Set last because ParseItem's result replaces the whole entry.
  entry.depth = indent / 2;
  return entry;
}

// The last entry of each level carries MF_END; a popup's entries follow it directly.
std::string Pack(const std::vector<Entry>& entries) {
  std::string out;
  // The template's header: version 0 and no extra bytes before the first entry.
  AppendWord(out, 0);
  AppendWord(out, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    bool last = true;
    // Skips deeper entries and stops at the first shallower one. With depths 0, 1, 1, 0 the third
    // and fourth entries are the last of their levels.
    for (size_t next = i + 1; next < entries.size() && entries[next].depth >= entry.depth; ++next) {
      if (entries[next].depth == entry.depth) {
        last = false;
        break;
      }
    }
    AppendWord(out, static_cast<WORD>(entry.option | (last ? MF_END : 0)));
    // A popup has no id word in the template; its text follows the flags directly.
    if (!entry.popup) {
      AppendWord(out, entry.id);
    }
    for (char16_t unit : entry.text) {
      AppendWord(out, unit);
    }
    AppendWord(out, 0);
  }
  return out;
}

}  // namespace

std::string MenuTemplateFromText(std::string_view text) {
  std::vector<Entry> entries;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (size_t number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.find_first_not_of(' ') == std::string::npos || line[line.find_first_not_of(' ')] == '#') {
      continue;
    }
    Entry entry = ParseLine(line, number);
    // An entry may go one level deeper only right after a popup; it may step back out by any
    // number of levels.
    const size_t allowed = entries.empty() ? 0 : entries.back().depth + (entries.back().popup ? 1 : 0);
    if (entry.depth > allowed || (entries.empty() && entry.depth != 0)) {
      Malformed(number, "indented deeper than its popup");
    }
    if (!entries.empty() && entries.back().popup && entry.depth != entries.back().depth + 1) {
      Malformed(number - 1, "empty popup");
    }
    entries.push_back(std::move(entry));
  }
  // A popup at the very end has no later line to reveal that it is empty, so it is caught here.
  if (entries.empty() || entries.back().popup) {
    Malformed(0, entries.empty() ? "no entries" : "empty popup at the end");
  }
  return Pack(entries);
}

}  // namespace rcpack
