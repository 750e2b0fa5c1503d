#pragma once

namespace hlengine {
class Element;
}

namespace hlengine::controls {

// The option of a list that typed letters lead to, or null. Letters typed at one control within a second
// of each other make one prefix; a letter typed alone moves on to the next option that begins with it.
Element* TypeAhead(const Element& control, Element& list, char16_t typed);

}  // namespace hlengine::controls
