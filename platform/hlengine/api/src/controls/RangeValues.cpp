/*
 * Keeps the numbers of a range control in the element's attributes as decimal text and answers
 * value and scroll bar methods from them. RangeMethod parses the attributes anew on each request
 * and writes changes straight back, so there is no second copy to keep in step. Values are stored
 * as given, without being held between minimum and maximum.
 */
#include "RangeValues.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "ControlSupport.h"
#include "crt/Utf.h"
#include "hlengine/Element.h"

namespace hlengine::controls {
namespace {

// The fallback serves a missing or empty attribute and also text that is not wholly an integer,
// such as "2.5" or "abc".
int IntAttribute(const Element& element, const char* name, int fallback) {
  const std::u16string text = AttributeText(element, name);
  if (text.empty()) {
    return fallback;
  }
  VALUE value;
  SetStringValue(value, text);
  const int number = ValueAsInt(value).value_or(fallback);
  // Cleared only after the number has been read, since the value holds the string until then.
  ValueClear(&value);
  return number;
}

// A "value" the page gave with a fraction answers with it; any other as a whole number.
void AnswerRangeValue(const Element& element, VALUE& value) {
  const std::string text = crt::Utf16ToUtf8(AttributeText(element, "value"));
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // Text with a fraction, such as "2.5", differs from its truncated 2 and goes out as a float; "7"
  // takes the integer path below.
  if (!text.empty() && end != nullptr && *end == '\0' && number != std::trunc(number)) {
    ValueFloatDataSet(&value, number, T_FLOAT, 0);
    return;
  }
  SetIntValue(value, IntAttribute(element, "value", 0));
}

void SetIntAttribute(Element& element, const char* name, int number) {
  element.SetAttribute(Name::Intern(name), crt::Utf8ToUtf16(std::to_string(number)));
}

}  // namespace

RangeValues ReadRange(const Element& element) {
  const RangeValues defaults;
  RangeValues range;
  range.minimum = IntAttribute(element, "min", defaults.minimum);
  range.maximum = IntAttribute(element, "max", defaults.maximum);
  range.page = IntAttribute(element, "page", defaults.page);
  range.step = IntAttribute(element, "step", defaults.step);
  // Must follow the reading of the minimum, which stands in for a missing value: with min at 10
  // and no value, the range starts at 10.
  range.value = IntAttribute(element, "value", range.minimum);
  return range;
}

void WriteRange(Element& element, const RangeValues& range) {
  SetIntAttribute(element, "min", range.minimum);
  SetIntAttribute(element, "max", range.maximum);
  SetIntAttribute(element, "page", range.page);
  SetIntAttribute(element, "step", range.step);
  SetIntAttribute(element, "value", range.value);
}

void WriteRangeValue(Element& element, int value) { SetIntAttribute(element, "value", value); }

BOOL RangeMethod(Element& element, METHOD_PARAMS& method) {
  switch (method.methodID) {
    case GET_VALUE:
      AnswerRangeValue(element, static_cast<VALUE_PARAMS&>(method).val);
      return TRUE;
    case SET_VALUE:
      // A value that cannot be read as an integer is stored as 0.
      WriteRangeValue(element, ValueAsInt(static_cast<VALUE_PARAMS&>(method).val).value_or(0));
      return TRUE;
    case SCROLL_BAR_GET_VALUE: {
      auto& params = static_cast<SCROLLBAR_VALUE_PARAMS&>(method);
      const RangeValues range = ReadRange(element);
      // Read apart from range.value, which would give the minimum when the attribute is missing;
      // here the answer is 0, as for GET_VALUE.
      params.value = IntAttribute(element, "value", 0);
      params.min_value = range.minimum;
      params.max_value = range.maximum;
      params.page_value = range.page;
      params.step_value = range.step;
      return TRUE;
    }
    case SCROLL_BAR_SET_VALUE: {
      const auto& params = static_cast<SCROLLBAR_VALUE_PARAMS&>(method);
      WriteRange(element, {params.value, params.min_value, params.max_value, params.page_value, params.step_value});
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace hlengine::controls
