/*
 * Upper-cases the caller's buffer in place before testing it for empty, so a string loaded instead
 * is not upper-cased here.
 */
#include "htmlui/resources/UpperOrLoadString.h"

#include "htmlui/resources/UiResourceModules.h"
#include "utilities/LinguisticCase.h"

bool UpperOrLoadString(UINT stringId, LPWSTR buffer, int capacity) {
  MakeUpperLinguistic(buffer);
  if (buffer[0] == u'\0' && stringId != 0) {
    htmlui::ResourceModules().language.LoadStringLocked(stringId, buffer, capacity);
    return false;
  }
  return true;
}
