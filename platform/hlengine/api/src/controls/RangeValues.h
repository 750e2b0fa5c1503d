#pragma once

#include "hlengine/EventTypes.h"

namespace hlengine {
class Element;
}

// The numbers of a value range (progress, slider, scroll bar), kept as the element's attributes so that
// styles and the renderer see them.
namespace hlengine::controls {

struct RangeValues {
  int value = 0;
  int minimum = 0;
  int maximum = 100;
  int page = 10;
  int step = 1;
};

RangeValues ReadRange(const Element& element);
void WriteRange(Element& element, const RangeValues& range);
void WriteRangeValue(Element& element, int value);
// GET_VALUE, SET_VALUE and the scroll-bar get and set methods; false for any other method.
BOOL RangeMethod(Element& element, METHOD_PARAMS& method);

}  // namespace hlengine::controls
