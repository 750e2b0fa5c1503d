/*
 * Toggles page elements through their hidden attribute and loads texts, keeping the untouched
 * string beside the upper-cased copy so that an empty conversion still leaves something to show.
 */
#include "pages/home/PageElements.h"

#include "pages/LoadResString.h"
#include "utilities/LinguisticCase.h"

namespace home {

void ShowElement(htmlayout::dom::element element, bool show) {
  if (show) {
    element.remove_attribute("hidden");
  } else {
    element.set_attribute("hidden", u"");
  }
  element.update();
}

std::u16string LoadUiText(UINT id, bool upperCase) {
  std::u16string text;
  LoadResString(text, id);
  if (!upperCase || text.empty()) {
    return text;
  }
  std::u16string upper = text;
  MakeUpperLinguistic(upper);
  return upper.empty() ? text : upper;
}

}  // namespace home
