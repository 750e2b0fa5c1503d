/*
 * Gives the engine tests a short way to load a page, find elements in it and turn results into
 * plain strings. The look-ups go through the engine's own selector code, so a fault there also
 * shows up in tests about other things.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/HtmlWriter.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"

namespace hlengine::testing {

inline std::unique_ptr<Document> LoadPage(std::string_view markup) {
  auto document = std::make_unique<Document>();
  document->LoadHtml(markup, u"test:page.htm");
  return document;
}

inline std::string IdOf(const Element& element) {
  const std::u16string* id = element.FindAttribute(Name::Intern("id"));
  return id ? crt::Utf16ToUtf8(*id) : std::string("?");
}

// The ids of the matches under scope, in the order found, separated by blanks.
inline std::string MatchIds(Element& scope, std::u16string_view selector) {
  std::string ids;
  ForEachMatch(scope, *SelectorList::Compile(selector), [&](Element& match) {
    ids += (ids.empty() ? "" : " ") + IdOf(match);
    // False keeps the walk going, so all matches are collected and not just the first.
    return false;
  });
  return ids;
}

// The search covers only what lies under the root, so the root is tried first. The id goes into
// the selector unescaped and must not contain a single quote or a backslash.
inline Element* ById(Document& document, std::string_view id) {
  const std::u16string selector = u"[id='" + crt::Utf8ToUtf16(id) + u"']";
  const auto compiled = SelectorList::Compile(selector);
  return compiled->Matches(*document.Root()) ? document.Root() : FirstMatch(*document.Root(), *compiled);
}

inline std::string Outer(const Element& element) { return HtmlWriter::Outer(element); }

}  // namespace hlengine::testing
