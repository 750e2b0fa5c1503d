#pragma once

// kdwCmnIS's scrambling of one block, which the chest keeps its files in. Each byte is XORed with a key byte
// that depends only on its offset in the block (and on the two keys), so the same call undoes itself and a
// block scrambled by itself reads back by itself: the key stream starts again at every call.

#include "crt/WinTypes.h"

void cyphSimpleCode(LPVOID block, DWORD length, DWORD key1, DWORD key2);
