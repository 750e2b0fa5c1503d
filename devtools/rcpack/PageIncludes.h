#pragma once

// Pages share what they all repeat, such as their head, through fragments expanded at pack time, so that a
// change to it is made once. A page names a fragment with a directive
//
//   <!--#include <file>-->
//
// which the fragment's text replaces; <file> is relative to the folder of the file holding the directive.
// A directive that ends its line takes that line end with it, as the fragment brings its own lines.
// Fragments may include fragments. A fragment is packed only when the manifest names it as well.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rcpack {

struct ExpandedPage {
  std::string text;
  // Every fragment that went in, for the dependency file.
  std::vector<std::filesystem::path> fragments;
};

// Answers a file's text, nothing when there is no such file.
using TextReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// Throws std::runtime_error naming the page and the fragment that is missing, that includes itself (directly
// or through others) or whose directive is not closed.
ExpandedPage ExpandIncludes(const std::filesystem::path& page, const TextReader& read);

}  // namespace rcpack
