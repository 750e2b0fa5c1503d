#pragma once

// What the firewall's question shows of its record: the language module's texts by the question's kind and
// direction, the program's name from its path, and whether the asking process belongs to the system.

#include <cstdint>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

// A format with one argument, the program's marked-up name.
UINT QuestionTextId(int32_t kind, int32_t direction);
UINT DirectionTextId(int32_t direction);
// The text after the last backslash; the whole path when it has none or only a leading one.
std::u16string ProgramNameOfPath(std::u16string_view path);
// The system's own processes have the lowest ids or the firewall names them "System".
bool IsSystemProcess(DWORD processId, std::u16string_view path);
