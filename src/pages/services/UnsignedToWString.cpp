/*
 * Formats an unsigned number as decimal text, 0 becoming "0".
 */
#include "pages/services/UnsignedToWString.h"

#include "crt/Format.h"

std::u16string UnsignedToWString(DWORD number) { return crt::FormatW(u"%u", number); }
