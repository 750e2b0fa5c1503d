#pragma once

#include <string>
#include <string_view>

// The program's folder with a trailing "\" and the name; empty when the program's path cannot be had.
std::u16string GetModuleFolderPath(std::u16string_view name);
