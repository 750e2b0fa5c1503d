/*
 * Upper-cases a copy, keeping the loaded string at hand for when the result is empty.
 */
#include "scan/ui/UpperCasedString.h"

#include "htmlui/resources/UiResourceModules.h"
#include "utilities/LinguisticCase.h"

std::u16string UpperCasedString(UINT id) {
  const std::u16string loaded = htmlui::LanguageString(id);
  std::u16string upper = loaded;
  MakeUpperLinguistic(upper);
  return upper.empty() ? loaded : upper;
}
