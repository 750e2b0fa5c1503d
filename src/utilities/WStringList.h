#pragma once

// A text cut into its pieces at every occurrence of a separator, in order. Empty pieces stay: "a,,b," gives "a",
// "", "b" and "", an empty text one empty piece, and a text without the separator (or an empty separator) itself.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class WStringList {
 public:
  WStringList(std::u16string_view text, const std::u16string& separator);
  // The separator as a zero-terminated character string; null counts as empty.
  WStringList(std::u16string_view text, const char16_t* separator);

  size_t size() const { return pieces_.size(); }
  const std::u16string& operator[](size_t index) const { return pieces_[index]; }
  std::vector<std::u16string>::const_iterator begin() const { return pieces_.begin(); }
  std::vector<std::u16string>::const_iterator end() const { return pieces_.end(); }

 private:
  void Split(std::u16string_view text, std::u16string_view separator);

  std::vector<std::u16string> pieces_;
};
