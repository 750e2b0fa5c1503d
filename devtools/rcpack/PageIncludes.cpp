/*
 * Expands include directives by mutual recursion: AppendExpanded copies a file's text up to a
 * directive, and AppendFragment reads the named file and hands its text back to AppendExpanded.
 * Both append to the one result in the shared Expansion, whose stack of open files stops endless
 * includes. An error leaves as an exception, so no partly expanded page is returned.
 */
#include "PageIncludes.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace rcpack {
namespace {

// The closing space is part of the match: "<!--#include-->" passes through as an ordinary comment.
constexpr std::string_view kOpening = "<!--#include ";
constexpr std::string_view kClosing = "-->";

struct Expansion {
  const std::filesystem::path& page;
  const TextReader& read;
  // The files being expanded, the page first: one of them met again is an include without end.
  std::vector<std::filesystem::path> open;
  ExpandedPage result;
};

[[noreturn]] void Fail(const Expansion& expansion, const std::string& what) {
  throw std::runtime_error(expansion.page.string() + ": " + what);
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Takes one line end at most, so a blank line after a directive survives.
size_t AfterLineEnd(std::string_view text, size_t position) {
  if (text.substr(position).starts_with("\r\n")) {
    return position + 2;
  }
  return text.substr(position).starts_with('\n') ? position + 1 : position;
}

void AppendFragment(Expansion& expansion, const std::filesystem::path& fragment);

void AppendExpanded(Expansion& expansion, const std::filesystem::path& file, std::string_view text) {
  expansion.open.push_back(file);
  size_t done = 0;
  for (size_t start = text.find(kOpening); start != std::string_view::npos; start = text.find(kOpening, done)) {
    const size_t end = text.find(kClosing, start);
    if (end == std::string_view::npos) {
      Fail(expansion, "unclosed include in " + file.string());
    }
    // In "a<!--#include b-->" start is 1 and end 15; less the 13 characters of the opening, one is
    // left, "b".
    const std::string_view name = Trimmed(text.substr(start + kOpening.size(), end - start - kOpening.size()));
    if (name.empty()) {
      Fail(expansion, "include without a fragment in " + file.string());
    }
    expansion.result.text.append(text.substr(done, start - done));
    // Normalizing gives a file one spelling, so the search of the open files compares like with
    // like: "html/../x.html" becomes "x.html".
    AppendFragment(expansion, (file.parent_path() / name).lexically_normal());
    done = AfterLineEnd(text, end + kClosing.size());
  }
  expansion.result.text.append(text.substr(done));
  // Once closed, a file may be included again further on; it is then listed twice among the
  // fragments.
  expansion.open.pop_back();
}

void AppendFragment(Expansion& expansion, const std::filesystem::path& fragment) {
  if (std::find(expansion.open.begin(), expansion.open.end(), fragment) != expansion.open.end()) {
    Fail(expansion, "fragment " + fragment.string() + " includes itself");
  }
  const std::optional<std::string> text = expansion.read(fragment);
  if (!text) {
    Fail(expansion, "no such fragment " + fragment.string());
  }
  expansion.result.fragments.push_back(fragment);
  AppendExpanded(expansion, fragment, *text);
}

}  // namespace

ExpandedPage ExpandIncludes(const std::filesystem::path& page, const TextReader& read) {
  Expansion expansion{page, read, {}, {}};
  const std::optional<std::string> text = read(page);
  if (!text) {
    Fail(expansion, "cannot read the page");
  }
  // The page is normalized as its fragments are, or one that includes the page would not be
  // recognized as a loop.
  AppendExpanded(expansion, page.lexically_normal(), *text);
  return std::move(expansion.result);
}

}  // namespace rcpack
