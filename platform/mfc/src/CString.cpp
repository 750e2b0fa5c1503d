/*
 * Implements a UTF-16 string on top of std::u16string with an int-based interface. Pointer
 * arguments pass through View, which turns null into an empty text, and most positions through
 * Clamp, so out-of-range values are pulled to the nearest end. Search results pass through
 * Position, which reports a miss as -1. Code that writes into the raw buffer must finish with
 * ReleaseBuffer to set the length again.
 */
#include "mfc/CString.h"

#include <algorithm>

#include "crt/CaseFold.h"
#include "crt/Utf.h"

namespace {

// Covers the space and the range from tab to carriage return, which includes line feed, vertical
// tab and form feed.
bool IsSpace(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

std::u16string_view View(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

int Position(size_t found) { return found == std::u16string::npos ? -1 : static_cast<int>(found); }

// Clamp(-3, 5) gives 0 and Clamp(9, 5) gives 5, so the result is a valid position for substr, find
// and insert, which may equal the size.
size_t Clamp(int value, size_t size) { return static_cast<size_t>(std::clamp(value, 0, static_cast<int>(size))); }

}  // namespace

CString::CString(const char* text) : text_(crt::Utf8ToUtf16(text ? text : "")) {}

// Grows the text with zero units if needed but never shortens it, so the length is wrong until
// ReleaseBuffer is called. The pointer holds only until the string next changes its storage.
char16_t* CString::GetBuffer(int minimumLength) {
  if (minimumLength > GetLength()) {
    text_.resize(static_cast<size_t>(minimumLength));
  }
  return text_.data();
}

char16_t* CString::GetBufferSetLength(int length) {
  text_.resize(static_cast<size_t>(std::max(length, 0)));
  return text_.data();
}

// A negative length means "up to the first zero unit": after "abc" is written into a 1024-unit
// buffer, the length becomes 3. With no zero unit the text stays whole, and a length beyond the
// size cannot enlarge it.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    newLength = Position(text_.find(u'\0'));
    if (newLength < 0) {
      return;
    }
  }
  text_.resize(Clamp(newLength, text_.size()));
}

CString& CString::operator=(const char16_t* text) {
  text_ = View(text);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  text_ += other.text_;
  return *this;
}

CString& CString::operator+=(const char16_t* text) {
  text_ += View(text);
  return *this;
}

CString& CString::operator+=(char16_t unit) {
  text_ += unit;
  return *this;
}

CString operator+(const CString& left, const CString& right) { return CString(left.text_ + right.text_); }

CString operator+(const CString& left, const char16_t* right) {
  return CString(left.text_ + std::u16string(View(right)));
}

CString operator+(const char16_t* left, const CString& right) {
  return CString(std::u16string(View(left)) + right.text_);
}

int CString::Compare(const char16_t* other) const {
  int order = text_.compare(View(other));
  // Reduces the order to exactly -1, 0 or 1, as std::u16string::compare promises only the sign.
  return (order > 0) - (order < 0);
}

int CString::CompareNoCase(const char16_t* other) const {
  int order = crt::CompareIgnoreAsciiCase(std::u16string_view(text_), View(other));
  return (order > 0) - (order < 0);
}

int CString::Find(char16_t unit, int start) const { return Position(text_.find(unit, Clamp(start, text_.size()))); }

int CString::Find(const char16_t* text, int start) const {
  // An empty or null text is found at the clamped start itself, not reported as -1.
  return Position(text_.find(View(text), Clamp(start, text_.size())));
}

int CString::ReverseFind(char16_t unit) const { return Position(text_.rfind(unit)); }

int CString::FindOneOf(const char16_t* units) const { return Position(text_.find_first_of(View(units))); }

CString CString::Left(int count) const { return CString(text_.substr(0, Clamp(count, text_.size()))); }

CString CString::Right(int count) const {
  // Clamping first keeps the subtraction from wrapping: Right(10) of "abc" takes length 3 and
  // starts at 0.
  size_t length = Clamp(count, text_.size());
  return CString(text_.substr(text_.size() - length));
}

CString CString::Mid(int first) const { return CString(text_.substr(Clamp(first, text_.size()))); }

CString CString::Mid(int first, int count) const {
  // A negative count becomes 0; cast directly, it would turn into a huge number and return the
  // whole rest. A count past the end is cut by substr.
  return CString(text_.substr(Clamp(first, text_.size()), static_cast<size_t>(std::max(count, 0))));
}

CString& CString::MakeUpper() {
  text_ = crt::AsciiToUpper(std::u16string_view(text_));
  return *this;
}

CString& CString::MakeLower() {
  text_ = crt::AsciiToLower(std::u16string_view(text_));
  return *this;
}

CString& CString::Trim() { return TrimLeft().TrimRight(); }

CString& CString::TrimLeft() {
  text_.erase(text_.begin(), std::find_if_not(text_.begin(), text_.end(), IsSpace));
  return *this;
}

CString& CString::TrimRight() {
  // base() of the reverse iterator points just after the last unit that is kept. If the text is
  // all spaces it equals begin(), and everything is erased.
  text_.erase(std::find_if_not(text_.rbegin(), text_.rend(), IsSpace).base(), text_.end());
  return *this;
}

CString& CString::Trim(char16_t unit) {
  // View looks for a terminator, so the single unit needs a zero after it.
  const char16_t units[] = {unit, u'\0'};
  return TrimLeft(units).TrimRight(units);
}

CString& CString::TrimLeft(const char16_t* units) {
  // If every unit is in the set the search gives npos, and min turns that into the full size,
  // which empties the text.
  text_.erase(0, std::min(text_.find_first_not_of(View(units)), text_.size()));
  return *this;
}

CString& CString::TrimRight(const char16_t* units) {
  size_t last = text_.find_last_not_of(View(units));
  text_.erase(last == std::u16string::npos ? 0 : last + 1);
  return *this;
}

int CString::Replace(const char16_t* old, const char16_t* replacement) {
  auto from = View(old);
  auto to = View(replacement);
  // An empty pattern matches at every position, so the loop below could go on forever.
  if (from.empty()) {
    return 0;
  }
  int count = 0;
  // The search resumes after the inserted text, so replacements are not replaced again: "a" to
  // "aa" in "aa" gives "aaaa" with a count of 2.
  for (size_t at = text_.find(from); at != std::u16string::npos; at = text_.find(from, at + to.size())) {
    text_.replace(at, from.size(), to);
    ++count;
  }
  return count;
}

int CString::Replace(char16_t old, char16_t replacement) {
  int count = static_cast<int>(std::count(text_.begin(), text_.end(), old));
  std::replace(text_.begin(), text_.end(), old, replacement);
  return count;
}

int CString::Remove(char16_t unit) { return static_cast<int>(std::erase(text_, unit)); }

int CString::Insert(int index, const char16_t* text) {
  text_.insert(Clamp(index, text_.size()), View(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  // Unlike the clamping methods, an index outside the text changes nothing here. A count that runs
  // past the end is cut by erase.
  if (index >= 0 && count > 0 && static_cast<size_t>(index) < text_.size()) {
    text_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

// start is the cursor between calls, and -1 marks the end. For "a,,b" split at ",", the first call
// returns "a" and sets start to 2, the second skips the empty field, returns "b" and sets 4, and
// the third returns an empty string and sets -1. Callers should therefore test start, beginning at
// 0.
CString CString::Tokenize(const char16_t* delimiters, int& start) const {
  if (start < 0) {
    return CString();
  }
  auto separators = View(delimiters);
  size_t first = text_.find_first_not_of(separators, Clamp(start, text_.size()));
  if (first == std::u16string::npos) {
    start = -1;
    return CString();
  }
  size_t end = std::min(text_.find_first_of(separators, first), text_.size());
  start = static_cast<int>(std::min(end + 1, text_.size()));
  return CString(text_.substr(first, end - first));
}
