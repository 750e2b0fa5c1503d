/*
 * Resolves a reference against a base URL by working on the text alone. CombineUrl takes the cases
 * in turn, from an absolute reference down to a relative path, and keeps as much of the base as
 * the case needs: its scheme, its origin or its directory. Path references are joined first and
 * then go through RemoveDotSegments.
 */
#include "hlengine/ResourceLoader.h"

#include <vector>

namespace hlengine {
namespace {

// The length of "scheme:" at the start of a URL, or 0.
size_t SchemeLength(std::u16string_view url) {
  const size_t colon = url.find(u':');
  if (colon == std::u16string_view::npos || colon == 0) {
    return 0;
  }
  for (size_t i = 0; i < colon; ++i) {
    const char16_t c = url[i];
    const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                            c == u'+' || c == u'-' || c == u'.';
    // A slash before the colon ends up here, so "a/b:c" has no scheme, while a single letter as in
    // "c:/x" counts as one.
    if (!schemeChar) {
      return 0;
    }
  }
  return colon + 1;
}

// The length of "scheme://authority" (or of "scheme:" when there is no authority).
size_t OriginLength(std::u16string_view url) {
  const size_t scheme = SchemeLength(url);
  if (url.substr(scheme, 2) != u"//") {
    return scheme;
  }
  const size_t path = url.find_first_of(u"/\\?#", scheme + 2);
  return path == std::u16string_view::npos ? url.size() : path;
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Drops "." and resolves ".." segments, keeping each separator as written; ".." never climbs above
// the start of the path.
std::u16string RemoveDotSegments(std::u16string_view path) {
  struct Segment {
    char16_t separator;
    std::u16string_view text;
  };
  std::vector<Segment> segments;
  size_t start = 0;
  char16_t separator = 0;
  // The bound includes path.size() so that a path ending in a separator yields a last empty
  // segment and "a/" keeps its slash.
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) {
      ++end;
    }
    const std::u16string_view text = path.substr(start, end - start);
    const bool last = end >= path.size();
    // A leading separator makes the first segment empty. That segment stands for the root and is
    // not popped, so "/a/../../b" gives "/b".
    const bool atRoot = segments.empty() || (segments.size() == 1 && segments[0].text.empty());
    if (text == u"..") {
      if (!atRoot) {
        segments.pop_back();
      }
      // A dot segment at the end leaves an empty one behind, so "/a/b/.." becomes "/a/" and still
      // names a directory.
      if (last) {
        segments.push_back({separator, std::u16string_view()});
      }
    } else if (text == u".") {
      if (last) {
        segments.push_back({separator, std::u16string_view()});
      }
    } else {
      segments.push_back({separator, text});
    }
    if (!last) {
      separator = path[end];
    }
    start = end + 1;
  }
  std::u16string joined;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) {
      joined += segments[i].separator ? segments[i].separator : u'/';
    }
    joined += segments[i].text;
  }
  return joined;
}

}  // namespace

std::u16string CombineUrl(std::u16string_view base, std::u16string_view reference) {
  if (SchemeLength(reference) > 0 || base.empty()) {
    return std::u16string(reference);
  }
  if (reference.empty()) {
    return std::u16string(base);
  }
  if (reference[0] == u'#') {
    return std::u16string(base.substr(0, base.find(u'#'))) + std::u16string(reference);
  }
  if (reference.substr(0, 2) == u"//") {
    return std::u16string(base.substr(0, SchemeLength(base))) + std::u16string(reference);
  }
  const size_t origin = OriginLength(base);
  if (IsSeparator(reference[0])) {
    return std::u16string(base.substr(0, origin)) + RemoveDotSegments(reference);
  }
  std::u16string_view basePath = base.substr(origin);
  // The query and fragment are cut off first, so that a slash inside them isn't taken for the end
  // of the directory.
  basePath = basePath.substr(0, basePath.find_first_of(u"?#"));
  const size_t slash = basePath.find_last_of(u"/\\");
  const std::u16string directory(slash == std::u16string_view::npos ? std::u16string_view()
                                                                    : basePath.substr(0, slash + 1));
  return std::u16string(base.substr(0, origin)) + RemoveDotSegments(directory + std::u16string(reference));
}

}  // namespace hlengine
