#pragma once

// The user interface's language code and the machine's identifiers, as pages and requests carry them.

#include <string>

#include "engine/interfaces/IZemroCore.h"

// The two-letter ISO 639 code of the UI language the engine stores; "en" when it cannot be read or named.
// Traditional Chinese (1028) is "tw".
std::u16string GetUiLanguageIsoCode(IZemroCore* core);
// 64 upper-case hexadecimal digits; empty when the machine has no identifier.
std::u16string GetHardwareIdString();
// "0x" and the first 8 bytes, in upper-case hexadecimal, of the digest of the text's UTF-16 bytes with its
// terminator.
std::u16string MakeMachineDigestText(const std::u16string& text);
