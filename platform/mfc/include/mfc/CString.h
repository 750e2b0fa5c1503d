#pragma once

// The framework's wide string over std::u16string. Lengths and positions count UTF-16 units; comparisons
// without case fold ASCII letters only, as the home platform's invariant comparisons do.

#include <string>
#include <string_view>

#include "crt/Format.h"
#include "crt/WinTypes.h"

class CString {
 public:
  CString() = default;
  CString(const char16_t* text) : text_(text ? text : u"") {}
  CString(const char16_t* text, int length) : text_(text, static_cast<size_t>(length)) {}
  CString(std::u16string text) : text_(std::move(text)) {}
  CString(std::u16string_view text) : text_(text) {}
  CString(char16_t unit, int count = 1) : text_(static_cast<size_t>(count), unit) {}
  // Narrow text is UTF-8 here.
  explicit CString(const char* text);

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  char16_t GetAt(int index) const { return text_.at(static_cast<size_t>(index)); }
  char16_t operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char16_t unit) { text_.at(static_cast<size_t>(index)) = unit; }
  const char16_t* GetString() const { return text_.c_str(); }
  operator const char16_t*() const { return text_.c_str(); }
  const std::u16string& Str() const { return text_; }

  // The buffer holds at least `minimumLength` units plus the terminator until ReleaseBuffer, which
  // takes the length given or, with -1, up to the first zero unit.
  char16_t* GetBuffer(int minimumLength = 0);
  char16_t* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  CString& operator=(const char16_t* text);
  CString& operator+=(const CString& other);
  CString& operator+=(const char16_t* text);
  CString& operator+=(char16_t unit);
  friend CString operator+(const CString& left, const CString& right);
  friend CString operator+(const CString& left, const char16_t* right);
  friend CString operator+(const char16_t* left, const CString& right);
  friend bool operator==(const CString& left, const CString& right) { return left.text_ == right.text_; }
  friend bool operator==(const CString& left, const char16_t* right) { return left.text_ == (right ? right : u""); }
  friend bool operator<(const CString& left, const CString& right) { return left.text_ < right.text_; }

  int Compare(const char16_t* other) const;
  int CompareNoCase(const char16_t* other) const;

  // Positions of the first match at or after `start`; -1 when there is none.
  int Find(char16_t unit, int start = 0) const;
  int Find(const char16_t* text, int start = 0) const;
  int ReverseFind(char16_t unit) const;
  int FindOneOf(const char16_t* units) const;

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(char16_t unit);
  CString& TrimLeft(const char16_t* units);
  CString& TrimRight(const char16_t* units);

  // Each answers how many it changed.
  int Replace(const char16_t* old, const char16_t* replacement);
  int Replace(char16_t old, char16_t replacement);
  int Remove(char16_t unit);
  int Insert(int index, const char16_t* text);
  int Delete(int index, int count = 1);

  // The next token after `start` separated by any of `delimiters`; `start` becomes -1 after the last.
  CString Tokenize(const char16_t* delimiters, int& start) const;

  // The home platform's printf rules (see crt::FormatW).
  template <typename... Args>
  void Format(const char16_t* format, const Args&... args) {
    text_ = crt::FormatW(format, args...);
  }
  template <typename... Args>
  void AppendFormat(const char16_t* format, const Args&... args) {
    text_ += crt::FormatW(format, args...);
  }

 private:
  std::u16string text_;
};
