// The machine digest that remote content's visitor ids are made of; the toasters reach it through the
// application's context, since the digest lives with the application's texts.

#include <string>

#include "app/object/Zm5_App.h"
#include "app/texts/LanguageAndIdentity.h"

std::u16string Zm5_App::MakeMachineDigestText(const std::u16string& text) { return ::MakeMachineDigestText(text); }
