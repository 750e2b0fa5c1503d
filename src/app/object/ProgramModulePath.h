#pragma once

// The running program's own file.

#include <string>

// Empty when the path does not fit.
std::u16string ProgramModulePath();
