/*
 * Holds text as UTF-16 and takes or gives UTF-8 through constructors, FromString and ToString, so
 * callers can pass either encoding.
 */
#pragma once

#include <string>
#include <string_view>

// The browser library's string: UTF-16 inside, converted at the edges.
class CefString {
 public:
  CefString() = default;
  CefString(std::u16string text) : text_(std::move(text)) {}
  // A null pointer becomes the empty string, since a standard string must not be built from one.
  CefString(const char16_t* text) : text_(text ? text : u"") {}
  CefString(std::string_view utf8);
  CefString(const std::string& utf8) : CefString(std::string_view(utf8)) {}
  CefString(const char* utf8) : CefString(std::string_view(utf8 ? utf8 : "")) {}

  std::string ToString() const;
  const std::u16string& ToString16() const { return text_; }
  // The home platform's wide string is UTF-16 too.
  const std::u16string& ToWString() const { return text_; }
  const char16_t* c_str() const { return text_.c_str(); }
  // Counts UTF-16 units, so a character beyond U+FFFF counts as two.
  size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  void clear() { text_.clear(); }
  void FromString(std::string_view utf8);

  bool operator==(const CefString& other) const = default;
  auto operator<=>(const CefString& other) const = default;

 private:
  std::u16string text_;
};
