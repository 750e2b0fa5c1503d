#pragma once

// The suite's reversible text encoding, in which a caller's settings password travels to a service: every
// UTF-16 unit as four lower-case hexadecimal digits. The encoded text never holds a NUL, and decoding never
// makes a text longer than its encoded form.

#include "crt/WinTypes.h"

// Both write into `buffer` of `size` units, the terminator included: ERROR_SUCCESS, ERROR_INVALID_PARAMETER for a
// null text or buffer, or ERROR_INSUFFICIENT_BUFFER (the buffer then holds an empty text).
DWORD strEncode(LPCWSTR text, LPWSTR buffer, DWORD size);
// ERROR_INVALID_DATA, with an empty text in the buffer, for text that is not in the encoding.
DWORD strDecode(LPCWSTR encoded, LPWSTR buffer, DWORD size);
