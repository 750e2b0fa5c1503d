/*
 * Keeps tags and texts in two parallel lists and lends them to the engine as an array whose value
 * pointers point into the report.
 */
#include "settings/submit/SubmitReport.h"

#include <algorithm>
#include <utility>

namespace settings {
namespace {

constexpr size_t kTagLength = 4;

}  // namespace

void SubmitReport::Add(std::u16string_view tag, std::u16string value) {
  tags_.emplace_back(tag.substr(0, kTagLength));
  values_.push_back(std::move(value));
}

std::vector<ZemroSubmitField> SubmitReport::Fields() const {
  std::vector<ZemroSubmitField> fields(values_.size());
  for (size_t index = 0; index < values_.size(); ++index) {
    // Zeroed first, as copying a tag shorter than four characters leaves the rest untouched.
    std::fill(std::begin(fields[index].tag), std::end(fields[index].tag), u'\0');
    std::copy(tags_[index].begin(), tags_[index].end(), fields[index].tag);
    fields[index].value = values_[index].c_str();
  }
  return fields;
}

}  // namespace settings
