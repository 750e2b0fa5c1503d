#pragma once

// The process runner of a user with administrator rights: starts the program with the arguments, the program
// path quoted when it holds a blank, so that a path such as "C:\Program Files\Vendor\setup.exe" never starts
// "C:\Program.exe". A path that comes quoted already (a stored launch command line) is taken as it is. Nothing
// goes through a command interpreter.

#include <string>

#include "crt/WinTypes.h"

namespace kdw::offering {

// Given an exit-code location, waits without a time limit and stores the exit code there, or the system's error
// when the process could not be created. True when it was created.
bool LaunchProcess(const std::u16string& program, const std::u16string& arguments, DWORD* exitCode);

}  // namespace kdw::offering
