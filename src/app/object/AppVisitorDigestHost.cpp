/*
 * Forwards to the free function; without `::` the member would call itself.
 */
#include "app/object/AppVisitorDigestHost.h"

#include "app/base/texts/LanguageAndIdentity.h"

std::u16string AppVisitorDigestHost::MakeMachineDigestText(const std::u16string& text) {
  return ::MakeMachineDigestText(text);
}
