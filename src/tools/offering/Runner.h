#pragma once

// How a product operation runs the offer tool, chosen by the application: a callable that runs the program path
// and the argument text as one command line and answers whether it ran. Given a location for the exit code, it
// waits for the program and stores its exit code there (the system's error when the program could not start);
// given none, nobody waits.

#include <functional>
#include <string>

#include "crt/WinTypes.h"

namespace kdw::offering {

using Runner = std::function<bool(const std::u16string& program, const std::u16string& arguments, DWORD* exitCode)>;

}  // namespace kdw::offering
