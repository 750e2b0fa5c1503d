#pragma once

// The screen's vertical resolution in dots per inch, read once and kept for the life of the process.

#include "crt/WinTypes.h"

// 96 when the screen cannot tell it.
int GetScreenDpiY();
// The screen's answer now, 96 when it cannot be read or is 0; GetScreenDpiY keeps its first answer.
int ReadScreenDpiY();
