#pragma once

// Which of a version resource's translations ("\VarFileInfo\Translation": language id in the low word, code
// page in the high word) gives its texts to a user of a language.

#include <span>

#include "crt/Locale.h"
#include "crt/WinTypes.h"

// The first entry that matches, trying in turn the user's language, language 0 (neutral) and language 9
// (English), each first exactly and then by the low byte of the language id; else the first entry. The
// entries must not be empty.
DWORD ChooseVersionTranslation(std::span<const DWORD> entries, LANGID userLanguage);
