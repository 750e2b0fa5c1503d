#pragma once

// The report fields that go with a sample: a four-letter tag and a text each, in the order they were added,
// handed to the engine as the array it takes. The texts live as long as the report.

#include <string>
#include <vector>

#include "engine/interfaces/IZemroCore.h"

namespace settings {

// The engine takes no more fields than this.
inline constexpr size_t kMaxSubmitFields = 30;

class SubmitReport {
 public:
  void Add(std::u16string_view tag, std::u16string value);
  size_t Count() const { return values_.size(); }
  const std::u16string& Tag(size_t index) const { return tags_[index]; }
  const std::u16string& Value(size_t index) const { return values_[index]; }
  // Valid until the report changes.
  std::vector<ZemroSubmitField> Fields() const;

 private:
  std::vector<std::u16string> tags_;
  std::vector<std::u16string> values_;
};

}  // namespace settings
