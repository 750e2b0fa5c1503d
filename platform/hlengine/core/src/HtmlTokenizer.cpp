/*
 * Parses markup in one forward pass and builds the element tree as it goes. ReadAll alternates
 * between text and whatever starts at a '<'; the reading methods move position_ on success and
 * return false when there is no complete markup, in which case the '<' becomes text. open_ is the
 * stack of open elements: its bottom entry is the caller's parent, which end tags and implied
 * closes leave alone, and its top takes new nodes. Run empties the stack, so it may be called once
 * per object.
 */
#include "HtmlTokenizer.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Entities.h"
#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "hlengine/Element.h"

namespace hlengine {
namespace {

// Counts the caller's parent too, so parsed elements nest at most 511 deep.
constexpr size_t kMaxDepth = 512;

// NUL counts as a blank inside tags so that no name carries one.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Interned once, on the first call of Known, so that the parser compares Name values instead of
// strings.
struct KnownNames {
  Name script = Name::Intern("script");
  Name style = Name::Intern("style");
  Name p = Name::Intern("p");
  Name li = Name::Intern("li");
  Name option = Name::Intern("option");
  Name td = Name::Intern("td");
  Name th = Name::Intern("th");
  Name tr = Name::Intern("tr");
  Name dt = Name::Intern("dt");
  Name dd = Name::Intern("dd");
  std::array<Name, 14> voids{Name::Intern("area"),  Name::Intern("base"), Name::Intern("br"),    Name::Intern("col"),
                             Name::Intern("embed"), Name::Intern("hr"),   Name::Intern("img"),   Name::Intern("input"),
                             Name::Intern("link"),  Name::Intern("meta"), Name::Intern("param"), Name::Intern("source"),
                             Name::Intern("track"), Name::Intern("wbr")};
  std::array<Name, 4> rowScope{Name::Intern("table"), Name::Intern("tbody"), Name::Intern("thead"),
                               Name::Intern("tfoot")};
  std::array<Name, 3> listScope{Name::Intern("ul"), Name::Intern("ol"), Name::Intern("menu")};
  std::array<Name, 3> optionScope{Name::Intern("select"), Name::Intern("optgroup"), Name::Intern("datalist")};
  Name table = Name::Intern("table");
  Name dl = Name::Intern("dl");
};

const KnownNames& Known() {
  static const KnownNames names;
  return names;
}

template <size_t N>
bool IsOneOf(Name name, const std::array<Name, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsOneOf(Name name, std::initializer_list<Name> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The home engine's markup shorthand: "#name" stands for id="name", ".name" adds the class "name".
bool IsShorthand(std::string_view spelling) {
  return spelling.size() > 1 && (spelling[0] == '#' || spelling[0] == '.');
}

// A start tag's attributes in the order written; the first of a name wins, except that the shorthand
// classes and the first written class list make one list.
class ParsedAttributes {
 public:
  // With .a class="b" .c class="d" the list grows from "a" to "a b" to "a b c"; the second written
  // class finds writtenClass_ set and a list in place, so it is dropped.
  void Add(Name name, std::u16string value) {
    if (name == ClassName() && !writtenClass_) {
      writtenClass_ = true;
      JoinClasses(value);
      return;
    }
    if (!Find(name)) {
      attributes_.emplace_back(name, std::move(value));
    }
  }

  void AddShorthand(std::string_view spelling) {
    static const Name kId = Name::Intern("id");
    std::u16string value;
    AppendDecodedText(spelling.substr(1), value);
    if (spelling[0] == '#') {
      Add(kId, std::move(value));
    } else {
      JoinClasses(value);
    }
  }

  void MoveTo(Element& element) {
    for (auto& [name, value] : attributes_) {
      element.AppendParsedAttribute(name, std::move(value));
    }
  }

 private:
  static const Name& ClassName() {
    static const Name name = Name::Intern("class");
    return name;
  }

  void JoinClasses(const std::u16string& classes) {
    if (std::u16string* list = Find(ClassName())) {
      list->append(list->empty() || classes.empty() ? u"" : u" ").append(classes);
    } else {
      attributes_.emplace_back(ClassName(), classes);
    }
  }

  std::u16string* Find(Name name) {
    for (auto& [known, value] : attributes_) {
      if (known == name) {
        return &value;
      }
    }
    return nullptr;
  }

  std::vector<std::pair<Name, std::u16string>> attributes_;
  bool writtenClass_ = false;
};

}  // namespace

HtmlTokenizer::HtmlTokenizer(Element& parent, std::string_view markup) : input_(markup) {
  // A leading UTF-8 byte order mark would otherwise end up as text in the tree.
  if (input_.size() >= 3 && input_.substr(0, 3) == "\xEF\xBB\xBF") {
    input_.remove_prefix(3);
  }
  open_.push_back(&parent);
}

void HtmlTokenizer::Run() {
  ReadAll();
  CloseFrom(0);
}

void HtmlTokenizer::ReadAll() {
  while (!AtEnd()) {
    const size_t next = input_.find('<', position_);
    const size_t textEnd = next == std::string_view::npos ? input_.size() : next;
    if (textEnd > position_) {
      AppendText(input_.substr(position_, textEnd - position_), true);
    }
    position_ = textEnd;
    if (AtEnd()) {
      break;
    }
    const size_t start = position_;
    if (!ReadMarkup()) {
      // Not markup after all: the '<' is text, and so is everything up to the next '<'.
      position_ = start + 1;
      // AppendText joins the pieces, so "1 < 2" still makes a single text node.
      AppendText(input_.substr(start, 1), false);
    }
  }
}

bool HtmlTokenizer::ReadMarkup() {
  const char next = position_ + 1 < input_.size() ? input_[position_ + 1] : '\0';
  if (IsLetter(next)) {
    return ReadStartTag();
  }
  if (next == '/') {
    return ReadEndTag();
  }
  // Tested before the general declaration, which would end the comment at its first '>'.
  if (next == '!' && input_.substr(position_, 4) == "<!--") {
    return SkipComment();
  }
  if (next == '!' || next == '?') {
    return SkipDeclaration();
  }
  return false;
}

bool HtmlTokenizer::ReadStartTag() {
  size_t end = position_ + 1;
  while (end < input_.size() && !IsBlank(input_[end]) && input_[end] != '/' && input_[end] != '>') {
    ++end;
  }
  const size_t start = position_;
  const Name tag = InternName(input_.substr(position_ + 1, end - position_ - 1));
  position_ = end;
  Element* element = Element::Create(tag);
  bool selfClosing = false;
  // Attributes are read before any open element is closed, so a tag cut off by the end of the
  // input leaves the tree as it was.
  if (!ReadAttributes(*element, selfClosing)) {
    element->DisposeIfUnused();
    position_ = start;
    return false;
  }
  CloseImplicitly(tag);
  const bool isVoid = IsOneOf(tag, Known().voids);
  const bool opened = Open(element, selfClosing || isVoid);
  // A self-closed script or style is not opened, and so has no raw text to read.
  if (opened && (tag == Known().script || tag == Known().style)) {
    ReadRawText(tag);
  }
  return true;
}

// Reads up to and including the closing '>'. The attributes gather in a local list and reach the
// element only then, so a false return leaves it without any. Stray '/' and '=' are skipped.
bool HtmlTokenizer::ReadAttributes(Element& element, bool& selfClosing) {
  ParsedAttributes attributes;
  while (true) {
    SkipBlanks();
    if (AtEnd()) {
      return false;
    }
    const char c = input_[position_];
    if (c == '>') {
      ++position_;
      attributes.MoveTo(element);
      return true;
    }
    if (c == '/') {
      ++position_;
      if (!AtEnd() && input_[position_] == '>') {
        ++position_;
        selfClosing = true;
        attributes.MoveTo(element);
        return true;
      }
      continue;
    }
    if (c == '=') {
      ++position_;
      continue;
    }
    // The first character is taken unchecked, since the tests above ruled out the delimiters;
    // every round thus consumes input and the loop ends.
    size_t nameEnd = position_ + 1;
    while (nameEnd < input_.size() && !IsBlank(input_[nameEnd]) && input_[nameEnd] != '=' && input_[nameEnd] != '>' &&
           input_[nameEnd] != '/') {
      ++nameEnd;
    }
    const std::string_view spelling = input_.substr(position_, nameEnd - position_);
    position_ = nameEnd;
    SkipBlanks();
    std::u16string value;
    if (!AtEnd() && input_[position_] == '=') {
      ++position_;
      SkipBlanks();
      if (AtEnd()) {
        return false;
      }
      const char quote = input_[position_];
      size_t valueStart = position_;
      size_t valueEnd;
      if (quote == '"' || quote == '\'') {
        valueStart = position_ + 1;
        valueEnd = input_.find(quote, valueStart);
        if (valueEnd == std::string_view::npos) {
          return false;
        }
        position_ = valueEnd + 1;
      } else {
        valueEnd = position_;
        // A '/' belongs to an unquoted value: src=a.png/> gives "a.png/" and does not count as
        // self-closing.
        while (valueEnd < input_.size() && !IsBlank(input_[valueEnd]) && input_[valueEnd] != '>') {
          ++valueEnd;
        }
        position_ = valueEnd;
      }
      AppendDecodedText(input_.substr(valueStart, valueEnd - valueStart), value);
    }
    // A value written after a shorthand has been read past by now and is dropped.
    if (IsShorthand(spelling)) {
      attributes.AddShorthand(spelling);
    } else {
      attributes.Add(InternName(spelling), std::move(value));
    }
  }
}

bool HtmlTokenizer::ReadEndTag() {
  const size_t close = input_.find('>', position_);
  if (close == std::string_view::npos) {
    return false;
  }
  size_t end = position_ + 2;
  while (end < close && !IsBlank(input_[end]) && input_[end] != '/') {
    ++end;
  }
  const std::string_view spelling = input_.substr(position_ + 2, end - position_ - 2);
  position_ = close + 1;
  // An end tag without a name, "</>", is consumed and closes nothing.
  if (!spelling.empty()) {
    CloseUpTo(InternName(spelling));
  }
  return true;
}

bool HtmlTokenizer::SkipComment() {
  // The search starts after the four opening characters, so the dashes of "<!-->" don't end the
  // comment they begin.
  const size_t end = input_.find("-->", position_ + 4);
  if (end == std::string_view::npos) {
    return false;
  }
  position_ = end + 3;
  return true;
}

bool HtmlTokenizer::SkipDeclaration() {
  const size_t end = input_.find('>', position_);
  if (end == std::string_view::npos) {
    return false;
  }
  position_ = end + 1;
  return true;
}

// Appends everything up to the element's end tag as undecoded text, so that '<' and '&' in scripts
// and styles survive. Without an end tag the rest of the input is the content.
void HtmlTokenizer::ReadRawText(Name tag) {
  const std::string closing = std::string("</") + tag.Folded();
  size_t end = position_;
  while (true) {
    end = input_.find("</", end);
    if (end == std::string_view::npos) {
      end = input_.size();
      break;
    }
    const std::string_view candidate = input_.substr(end, closing.size());
    if (candidate.size() == closing.size() && crt::AsciiToLower(candidate) == closing) {
      break;
    }
    end += 2;
  }
  if (end > position_) {
    AppendText(input_.substr(position_, end - position_), false);
  }
  if (end == input_.size()) {
    position_ = end;
    return;
  }
  // The end tag closes the raw text even when its '>' is missing.
  const size_t close = input_.find('>', end);
  position_ = close == std::string_view::npos ? input_.size() : close + 1;
  CloseUpTo(tag);
}

void HtmlTokenizer::AppendText(std::string_view raw, bool decode) {
  std::u16string text;
  if (decode) {
    AppendDecodedText(raw, text);
  } else {
    text = crt::Utf8ToUtf16(raw);
  }
  Element& parent = Current();
  // Extends a preceding text node instead of adding a second one beside it: "a<!-- x -->b" gives
  // one node "ab".
  if (!parent.Nodes().empty() && !parent.Nodes().back()->IsElement()) {
    static_cast<Text*>(parent.Nodes().back())->Append(text);
    return;
  }
  parent.AppendParsed(new Text(std::move(text)));
}

bool HtmlTokenizer::Open(Element* element, bool selfClosing) {
  Current().AppendParsed(element);
  // At the depth limit the element still enters the tree but is not opened, so what follows it
  // goes to the same parent.
  if (selfClosing || open_.size() >= kMaxDepth) {
    element->TrimParsed();
    return false;
  }
  open_.push_back(element);
  return true;
}

// A new p, li, option, cell, row or definition closes its open sibling of the same kind.
void HtmlTokenizer::CloseImplicitly(Name tag) {
  const KnownNames& known = Known();
  if (tag == known.p) {
    // Only a p on top of the stack is closed; in <p><b><p> the second p nests inside b.
    if (open_.size() > 1 && Current().Tag() == known.p) {
      CloseFrom(open_.size() - 1);
    }
    return;
  }
  // Searches from the innermost open element outwards and closes the sibling with all that is open
  // inside it. A scope element ends the search: in <ul><li>a<ul><li> the inner ul keeps the outer
  // li open, whereas in <ul><li><b>x<li> both b and the first li close.
  auto closeSibling = [&](std::initializer_list<Name> siblings, auto isScope) {
    for (size_t i = open_.size(); i-- > 1;) {
      const Name open = open_[i]->Tag();
      if (IsOneOf(open, siblings)) {
        CloseFrom(i);
        return;
      }
      if (isScope(open)) {
        return;
      }
    }
  };
  if (tag == known.td || tag == known.th) {
    closeSibling({known.td, known.th}, [&](Name open) { return open == known.tr || open == known.table; });
  } else if (tag == known.tr) {
    closeSibling({known.tr}, [&](Name open) { return IsOneOf(open, known.rowScope); });
  } else if (tag == known.li) {
    closeSibling({known.li}, [&](Name open) { return IsOneOf(open, known.listScope); });
  } else if (tag == known.option) {
    closeSibling({known.option}, [&](Name open) { return IsOneOf(open, known.optionScope); });
  } else if (tag == known.dt || tag == known.dd) {
    closeSibling({known.dt, known.dd}, [&](Name open) { return open == known.dl; });
  }
}

void HtmlTokenizer::CloseUpTo(Name tag) {
  // Stops at index 1, so an end tag can't close the caller's parent; one that matches nothing open
  // is ignored.
  for (size_t i = open_.size(); i-- > 1;) {
    if (open_[i]->Tag() == tag) {
      CloseFrom(i);
      return;
    }
  }
}

// The depth must not exceed the stack's size, or resize would add null elements. Each element gets
// TrimParsed as it leaves the stack, when its parsed children are complete.
void HtmlTokenizer::CloseFrom(size_t depth) {
  for (size_t i = depth; i < open_.size(); ++i) {
    open_[i]->TrimParsed();
  }
  open_.resize(depth);
}

// Caches names under views into the markup, so spelling must be a slice of input_ and the markup
// must outlive the parse. Repeated names thus skip the lock of the global name table.
Name HtmlTokenizer::InternName(std::string_view spelling) {
  if (auto found = names_.find(spelling); found != names_.end()) {
    return found->second;
  }
  const Name name = Name::Intern(spelling);
  names_.emplace(spelling, name);
  return name;
}

void HtmlTokenizer::SkipBlanks() {
  while (!AtEnd() && IsBlank(input_[position_])) {
    ++position_;
  }
}

}  // namespace hlengine
