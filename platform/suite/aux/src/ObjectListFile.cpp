/*
 * Turns an object list into XML text and back. Reader moves one offset, at_, forward through the
 * bytes: Accept tries a literal, Expect demands it, and Malformed ends the parse by throwing with
 * the byte offset. Values before or between the entries go to the root object, values inside an
 * entry to that entry. WriteObjectListFile puts out the same forms, with Escaped producing the
 * references that ReadReference resolves, so a change to one side needs its match on the other.
 */
#include "ObjectListFile.h"

#include <algorithm>
#include <cstdint>

#include "crt/Utf.h"
#include "suite/aux/ObjectListErrors.h"

namespace suite::aux {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr DWORD kMalformed = 1;

[[noreturn]] void Malformed(size_t offset, const std::u16string& what) {
  throw XMLException(kMalformed, what + u" at byte " + crt::Utf8ToUtf16(std::to_string(offset)));
}

// Reads the writer's own forms only: a declaration, elements without other attributes, text with the five
// predefined entities and numeric references. No DTD, so nothing can pull in other files or grow without end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  ObjectListContent Read() {
    SkipSpace();
    Expect(kDeclaration);
    SkipSpace();
    Expect("<ObjectList");
    ObjectListContent content;
    content.elementName = ReadAttribute("element");
    Expect(">");
    const std::string element = crt::Utf16ToUtf8(content.elementName);
    // The name is spliced into the tags that the loop below compares against, so it must be a
    // plain ASCII name that cannot contain markup of its own.
    if (!IsElementName(element)) {
      Malformed(at_, u"an entry name that is no element name");
    }
    // Each literal includes its closing bracket, so an entry tag with attributes, or a longer name
    // that merely starts with the entry name, does not match. Whatever is no entry must be a Value
    // element, and at the end of the input that demand throws, which ends the loop for a list
    // without its closing tag.
    for (SkipSpace(); !Accept("</ObjectList>"); SkipSpace()) {
      if (Accept("<" + element + "/>")) {
        content.entries.emplace_back(true);
      } else if (Accept("<" + element + ">")) {
        content.entries.push_back(ReadEntry(element));
      } else {
        ReadValueInto(content.root);
      }
    }
    SkipSpace();
    if (at_ != bytes_.size()) {
      Malformed(at_, u"text after the list");
    }
    return content;
  }

 private:
  static bool IsElementName(std::string_view name) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto nameCharacter = [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    return !name.empty() && letter(name.front()) && std::all_of(name.begin(), name.end(), nameCharacter);
  }

  IkdwObject ReadEntry(const std::string& element) {
    IkdwObject entry(true);
    for (SkipSpace(); !Accept("</" + element + ">"); SkipSpace()) {
      ReadValueInto(entry);
    }
    return entry;
  }

  void ReadValueInto(IkdwObject& object) {
    Expect("<Value");
    const std::u16string name = ReadAttribute("name");
    std::u16string value;
    // The self-closing form leaves the value empty, the same result as an opening and a closing
    // tag with nothing between them.
    if (!Accept("/>")) {
      Expect(">");
      value = ReadText('<');
      Expect("</Value>");
    }
    // SetValue has the last word on names and values, so a file cannot bring in a value that the
    // object itself refuses.
    if (object.SetValue(name.c_str(), value.c_str()) != 0) {
      Malformed(at_, u"a value the list cannot hold");
    }
  }

  std::u16string ReadAttribute(std::string_view name) {
    SkipSpace();
    Expect(name);
    Expect("=\"");
    std::u16string value = ReadText('"');
    Expect("\"");
    return value;
  }

  // Stops in front of the end character without consuming it, or at the end of the input; the
  // caller's Expect then tells the two apart. White space is kept here, since SkipSpace runs only
  // between elements and before attributes.
  std::u16string ReadText(char end) {
    std::u32string text;
    while (at_ < bytes_.size() && bytes_[at_] != end) {
      // Reached only for attributes, where the end character is the quote; in element text this
      // character already ends the loop.
      if (bytes_[at_] == '<') {
        Malformed(at_, u"markup inside text");
      }
      if (bytes_[at_] == '&') {
        text += ReadReference();
        continue;
      }
      const size_t start = at_;
      while (at_ < bytes_.size() && bytes_[at_] != end && bytes_[at_] != '&' && bytes_[at_] != '<') {
        ++at_;
      }
      text += DecodeUtf8(bytes_.substr(start, at_ - start), start);
    }
    return crt::Utf32ToUtf16(text);
  }

  char32_t ReadReference() {
    const size_t start = at_;
    const size_t semicolon = bytes_.find(';', at_);
    // The distance is counted from the ampersand, so at most 11 characters may stand before the
    // semicolon. This keeps a stray ampersand from pairing with a semicolon far off in the text.
    if (semicolon == std::string_view::npos || semicolon - at_ > 12) {
      Malformed(start, u"an unfinished reference");
    }
    const std::string_view name = bytes_.substr(at_ + 1, semicolon - at_ - 1);
    at_ = semicolon + 1;
    if (name == "lt") {
      return U'<';
    }
    if (name == "gt") {
      return U'>';
    }
    if (name == "amp") {
      return U'&';
    }
    if (name == "quot") {
      return U'"';
    }
    if (name == "apos") {
      return U'\'';
    }
    // A lone # is refused here; #x without digits passes and is caught by the empty check after
    // the loop.
    if (name.size() < 2 || name[0] != '#') {
      Malformed(start, u"an unknown entity");
    }
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    uint32_t code = 0;
    for (char digit : digits) {
      const int value = DigitValue(digit, hex ? 16 : 10);
      // The bound is tested before multiplying, so code is at most 0x10FFFF at that moment and
      // 0x10FFFF * 16 + 15 still fits in 32 bits. A last digit that goes over the bound is caught
      // after the loop. For #x41 the code runs 0, 4, 65, the letter A.
      if (value < 0 || code > 0x10FFFF) {
        Malformed(start, u"a bad character reference");
      }
      code = code * (hex ? 16 : 10) + static_cast<uint32_t>(value);
    }
    // References obey the same limits as XML characters: zero and the other controls except tab,
    // LF and CR are refused, and so are surrogate halves, which are no characters by themselves.
    const bool control = code < 0x20 && code != '\t' && code != '\n' && code != '\r';
    const bool noCharacter = (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF;
    if (digits.empty() || code > 0x10FFFF || control || noCharacter) {
      Malformed(start, u"a bad character reference");
    }
    return static_cast<char32_t>(code);
  }

  static int DigitValue(char digit, int base) {
    if (digit >= '0' && digit <= '9') {
      return digit - '0';
    }
    if (base == 16 && digit >= 'a' && digit <= 'f') {
      return digit - 'a' + 10;
    }
    if (base == 16 && digit >= 'A' && digit <= 'F') {
      return digit - 'A' + 10;
    }
    return -1;
  }

  static std::u32string DecodeUtf8(std::string_view run, size_t offset) {
    std::u32string decoded = crt::Utf8ToUtf32(run);
    // A run counts as UTF-8 only if encoding the decoded text gives the very same bytes, so
    // nothing the decoder replaced or dropped slips through. The offset reported is the start of
    // the run, not the bad byte.
    if (crt::Utf32ToUtf8(decoded) != run) {
      Malformed(offset, u"bytes that are not UTF-8");
    }
    return decoded;
  }

  void SkipSpace() {
    while (at_ < bytes_.size() &&
           (bytes_[at_] == ' ' || bytes_[at_] == '\t' || bytes_[at_] == '\r' || bytes_[at_] == '\n')) {
      ++at_;
    }
  }

  // A mismatch leaves at_ where it was, so callers can try one form after another. At the end of
  // the input the substring is empty and does not match.
  bool Accept(std::string_view text) {
    if (bytes_.substr(at_, text.size()) != text) {
      return false;
    }
    at_ += text.size();
    return true;
  }

  void Expect(std::string_view text) {
    if (!Accept(text)) {
      Malformed(at_, u"expected " + crt::Utf8ToUtf16(text));
    }
  }

  std::string_view bytes_;
  size_t at_ = 0;
};

// Tab, LF and CR as references in names: a reader that follows XML turns them into spaces in attributes.
// In text only CR needs one (XML readers turn CR LF into LF).
std::string Escaped(std::u16string_view text, bool attribute) {
  std::string escaped;
  // Going by code points keeps a surrogate pair together, so it is encoded as one character and
  // not as two halves.
  for (char32_t c : crt::Utf16ToUtf32(text)) {
    switch (c) {
      case U'<':
        escaped += "&lt;";
        break;
      case U'>':
        escaped += "&gt;";
        break;
      case U'&':
        escaped += "&amp;";
        break;
      case U'"':
        escaped += "&quot;";
        break;
      case U'\'':
        escaped += "&apos;";
        break;
      case U'\r':
        escaped += "&#13;";
        break;
      case U'\t':
        escaped += attribute ? "&#9;" : "\t";
        break;
      case U'\n':
        escaped += attribute ? "&#10;" : "\n";
        break;
      default:
        escaped += crt::Utf32ToUtf8(std::u32string(1, c));
    }
  }
  return escaped;
}

void WriteValues(std::string& file, const IkdwObject& object, std::string_view indent) {
  for (const auto& [name, value] : object.AllValues()) {
    file += indent;
    file += "<Value name=\"" + Escaped(name, true) + "\">" + Escaped(value, false) + "</Value>\n";
  }
}

}  // namespace

ObjectListContent ReadObjectListFile(std::string_view bytes) { return Reader(bytes).Read(); }

std::string WriteObjectListFile(const std::u16string& elementName, const IkdwObject& root,
                                const std::vector<const IkdwObject*>& entries) {
  const std::string element = Escaped(elementName, false);
  std::string file(kDeclaration);
  file += "\n<ObjectList element=\"" + Escaped(elementName, true) + "\">\n";
  WriteValues(file, root, "  ");
  // An entry without values still gets its opening and closing tags, so the number and order of
  // entries survive a round trip.
  for (const IkdwObject* entry : entries) {
    file += "  <" + element + ">\n";
    WriteValues(file, *entry, "    ");
    file += "  </" + element + ">\n";
  }
  file += "</ObjectList>\n";
  return file;
}

}  // namespace suite::aux
