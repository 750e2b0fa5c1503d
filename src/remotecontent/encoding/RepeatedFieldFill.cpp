/*
 * Splits a list value and appends its converted pieces to a repeated field, with one shared loop
 * behind the text and the number overload.
 */
#include "remotecontent/encoding/RepeatedFieldFill.h"

#include <exception>
#include <vector>

#include "remotecontent/encoding/QueryValueConversions.h"
#include "remotecontent/services/SplitString.h"

namespace {

template <typename Field, typename Convert>
void FillPieces(Field&& field, const std::u16string& value, const char16_t* separators, Convert convert) {
  for (const std::u16string& piece : SplitString(value, separators, false)) {
    try {
      // The conversion runs before Add, so a piece that throws leaves no empty or zero element
      // behind: `11.x.202` adds 11 and 202.
      field.Add(convert(piece.c_str()));
    } catch (const std::exception&) {
      // Only this piece is lost: the service still learns the parts of the version that were readable.
    }
  }
}

}  // namespace

void FillRepeatedField(google::protobuf::RepeatedPtrField<std::string>& field, const std::u16string& value,
                       const char16_t* separators) {
  FillPieces(field, value, separators, &RepeatedElementToUtf8);
}

void FillRepeatedField(google::protobuf::RepeatedField<int32_t>& field, const std::u16string& value,
                       const char16_t* separators) {
  FillPieces(field, value, separators, &RepeatedElementToInt32);
}
