/*
 * Serializes an element tree to UTF-8 markup. WriteElement and WriteChildren call each other down
 * the tree, appending to one string; Outer starts with the element's own tag and Inner with its
 * children. Recursion goes as deep as the tree.
 */
#include "hlengine/HtmlWriter.h"

#include <algorithm>
#include <array>

#include "crt/Utf.h"
#include "hlengine/Element.h"

namespace hlengine {
namespace {

bool IsVoid(Name tag) {
  static const std::array<Name, 14> kVoids{
      Name::Intern("area"),  Name::Intern("base"),   Name::Intern("br"),    Name::Intern("col"),  Name::Intern("embed"),
      Name::Intern("hr"),    Name::Intern("img"),    Name::Intern("input"), Name::Intern("link"), Name::Intern("meta"),
      Name::Intern("param"), Name::Intern("source"), Name::Intern("track"), Name::Intern("wbr")};
  return std::find(kVoids.begin(), kVoids.end(), tag) != kVoids.end();
}

// The text of these elements is written unescaped, because HtmlTokenizer reads it back undecoded.
bool IsRawText(Name tag) {
  static const Name kScript = Name::Intern("script");
  static const Name kStyle = Name::Intern("style");
  return tag == kScript || tag == kStyle;
}

// Null means the character is copied as it is. A quote needs replacing only inside an attribute,
// where it would end the value.
const char* Replacement(char16_t c, bool inAttribute) {
  switch (c) {
    case u'&':
      return "&amp;";
    case u'<':
      return "&lt;";
    case u'>':
      return "&gt;";
    case u'"':
      return inAttribute ? "&quot;" : nullptr;
    default:
      return nullptr;
  }
}

void AppendEscaped(std::u16string_view text, bool inAttribute, std::string& out) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* replacement = Replacement(text[i], inAttribute);
    if (!replacement) {
      continue;
    }
    // Flushes the run since the last replacement in one conversion; "a<b" goes out as "a", "&lt;"
    // and "b". Runs break only at ASCII characters, so no surrogate pair is split.
    out += crt::Utf16ToUtf8(text.substr(start, i - start));
    out += replacement;
    start = i + 1;
  }
  out += crt::Utf16ToUtf8(text.substr(start));
}

void WriteElement(const Element& element, std::string& out);

void WriteChildren(const Element& element, std::string& out) {
  const bool raw = IsRawText(element.Tag());
  for (const Node* node : element.Nodes()) {
    if (node->IsElement()) {
      WriteElement(*static_cast<const Element*>(node), out);
    } else if (raw) {
      out += crt::Utf16ToUtf8(static_cast<const Text*>(node)->Value());
    } else {
      AppendEscaped(static_cast<const Text*>(node)->Value(), false, out);
    }
  }
}

void WriteElement(const Element& element, std::string& out) {
  out += '<';
  out += element.Tag().Folded();
  for (const Attribute& attribute : element.Attributes()) {
    out += ' ';
    out += attribute.name.Spelling();
    // An empty value is written as the bare name, which the parser reads back as an empty value.
    if (!attribute.value.empty()) {
      out += "=\"";
      AppendEscaped(attribute.value, true, out);
      out += '"';
    }
  }
  out += '>';
  // A void element that was given children keeps its end tag, so that they are written inside it.
  if (IsVoid(element.Tag()) && element.Nodes().empty()) {
    return;
  }
  WriteChildren(element, out);
  out += "</";
  out += element.Tag().Folded();
  out += '>';
}

}  // namespace

std::string HtmlWriter::Outer(const Element& element) {
  std::string out;
  WriteElement(element, out);
  return out;
}

std::string HtmlWriter::Inner(const Element& element) {
  std::string out;
  WriteChildren(element, out);
  return out;
}

}  // namespace hlengine
