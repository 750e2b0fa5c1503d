/*
 * Turns a manifest into lists of what to pack, without reading the listed files themselves.
 * ReadManifest splits each line into a directive, the type or name it needs and a path, checks
 * these, and then files the path under resources, string tables or a whole folder tree. Types and
 * names pass through CanonicalResourceId on every route, so entries from single directives and
 * from trees have the same form. The first bad line ends the reading with an exception.
 */
#include "Manifest.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "crt/Utf.h"
#include "modules/ResourceArchive.h"

namespace rcpack {
namespace {

// A token of digits alone gets a "#", so "23" and "#23" give the same id, while "23a" stays a
// name. The test for empty is needed because all_of is true for an empty string.
std::u16string ManifestId(const std::string& token) {
  const bool plainNumber =
      !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
  return modules::CanonicalResourceId(crt::Utf8ToUtf16(plainNumber ? "#" + token : token));
}

// Stripping "\r" as well lets manifests with Windows line ends read the same. A text of blanks
// alone becomes empty.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

void AddTree(Manifest& manifest, const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // The iterator yields only what lies below the folder, so the folder itself is added by hand.
  manifest.folders.push_back(folder);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.push_back(entry.path());
    } else if (entry.is_directory()) {
      manifest.folders.push_back(entry.path());
    }
  }
  // Directory iteration has no fixed order; sorting gives the resources the same order on every
  // run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const auto relative = file.lexically_relative(folder);
    manifest.resources.push_back({TreeResourceType(relative), TreeResourceName(relative), file});
  }
}

// The image directives name their resource type: a bitmap (BMP with or without its file header, or PNG),
// an icon group as a whole .ico file, a cursor group as a whole .cur file.
std::optional<uint16_t> ImageResourceType(const std::string& directive) {
  // These are the Windows numbers RT_BITMAP, RT_GROUP_ICON and RT_GROUP_CURSOR.
  if (directive == "bitmap") {
    return 2;
  }
  if (directive == "icon") {
    return 14;
  }
  if (directive == "cursor") {
    return 12;
  }
  return std::nullopt;
}

// A decimal language id other than the module's own.
std::optional<uint16_t> OtherLanguage(const std::string& token) {
  // At most five digits keeps stoul from overflowing. Five digits still reach 99999, hence the
  // range check below.
  if (token.empty() || token.size() > 5 ||
      !std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const unsigned long language = std::stoul(token);
  if (language == 0 || language > UINT16_MAX || language == modules::kOwnStringTableLanguage) {
    return std::nullopt;
  }
  return static_cast<uint16_t>(language);
}

}  // namespace

// Only these four characters become underscores, so "a-b.css" and "a_b.css" get the same name.
std::u16string TreeResourceName(const std::filesystem::path& relative) {
  std::string name = "IDR_HTM_" + relative.generic_string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '.' || c == '-'; }, '_');
  return modules::CanonicalResourceId(crt::Utf8ToUtf16(name));
}

std::u16string TreeResourceType(const std::filesystem::path& relative) {
  std::string extension = relative.extension().string();
  // Lower case makes "PAGE.HTM" and "page.htm" the same type. The parameter is unsigned char
  // because tolower is undefined for negative values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (extension == ".htm" || extension == ".html" || extension == ".css" || extension == ".js") {
    return modules::CanonicalResourceId(23);
  }
  if (extension == ".cur") {
    return modules::CanonicalResourceId(1);
  }
  return modules::CanonicalResourceId(u"HTML_IMG");
}

Manifest ReadManifest(const std::filesystem::path& manifestFile) {
  std::ifstream in(manifestFile);
  if (!in) {
    throw std::runtime_error("cannot read " + manifestFile.string());
  }
  const std::filesystem::path base = manifestFile.parent_path();
  Manifest manifest;
  std::string line;
  // Blank and comment lines are counted too, so the number in an error message is the line in the
  // file.
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trimmed(line);
    if (line.empty() || line.starts_with('#')) {
      continue;
    }
    std::istringstream words(line);
    std::string directive;
    words >> directive;
    std::string type;
    std::string name;
    const std::optional<uint16_t> imageType = ImageResourceType(directive);
    if (directive == "resource") {
      words >> type >> name;
    } else if (imageType || directive == "menu" || directive == "language-strings") {
      words >> name;
    }
    std::string rest;
    // The path is all that remains of the line and may contain spaces; type and name may not.
    // "resource 23 PAGE my page.htm" gives type 23, name PAGE and file "my page.htm".
    std::getline(words, rest);
    const std::filesystem::path file = base / Trimmed(rest);
    const std::string where = manifestFile.string() + ":" + std::to_string(number) + ": ";
    // This check comes before the directive is known to be valid, so an unknown directive without
    // a path is reported as incomplete.
    if (Trimmed(rest).empty() ||
        ((directive == "resource" || directive == "menu" || directive == "language-strings" || imageType) &&
         name.empty())) {
      throw std::runtime_error(where + "incomplete directive");
    }
    const std::optional<uint16_t> language = directive == "language-strings" ? OtherLanguage(name) : std::nullopt;
    if (directive == "language-strings" && !language) {
      throw std::runtime_error(where + "language " + name + " is no language id other than 1033");
    }
    if (!std::filesystem::exists(file)) {
      throw std::runtime_error(where + "no such file or folder " + file.string());
    }
    if (directive == "resource") {
      manifest.resources.push_back({ManifestId(type), ManifestId(name), file});
    } else if (imageType) {
      manifest.resources.push_back({modules::CanonicalResourceId(*imageType), ManifestId(name), file});
    } else if (directive == "menu") {
      manifest.resources.push_back({modules::CanonicalResourceId(4), ManifestId(name), file, false, true});
    } else if (directive == "tree") {
      AddTree(manifest, file);
    } else if (directive == "version") {
      manifest.resources.push_back({modules::CanonicalResourceId(16), modules::CanonicalResourceId(1), file, true});
    } else if (directive == "strings") {
      manifest.stringFiles.push_back(file);
    } else if (language) {
      // Several files for one language gather in a single list, in manifest order.
      manifest.languageStringFiles[*language].push_back(file);
    } else {
      throw std::runtime_error(where + "unknown directive " + directive);
    }
  }
  return manifest;
}

}  // namespace rcpack
