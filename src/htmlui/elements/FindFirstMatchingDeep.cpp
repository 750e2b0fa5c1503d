/*
 * Looks up a selector with the starting element included, testing that element before the engine's
 * search below it.
 */
#include "htmlui/elements/FindFirstMatchingDeep.h"

#include <string>

htmlayout::dom::element FindFirstMatchingDeep(HELEMENT element, std::u16string_view selector) {
  if (element == nullptr) {
    return {};
  }
  const htmlayout::dom::element scope(element);
  const std::u16string text(selector);
  return scope.test(text.c_str()) ? scope : scope.find_first(text.c_str());
}
