#pragma once

// The first call into the HTML engine module binds it; without it the process cannot show anything and
// ends at once.

#include <string_view>

namespace htmlui {

inline constexpr std::u16string_view kEngineMissingMessage =
    u"HTMLayout.dll cannot be loaded to properly start GUI. Therefore process cannot continue.";
inline constexpr unsigned kEngineMissingExitCode = 666;

// Loads the engine module from the given path (the reference is kept for the process), so that binding
// finds it there before anything else binds the engine.
void PreloadEngineModule(const char16_t* path);

// Binds "HTMLayout.dll" and calls its HTMLayoutClassNameA; false when either cannot be bound.
bool BindEngineModule();

// Shows the error box (no owner, no caption, error icon, OK only) and terminates the process.
[[noreturn]] void EndForMissingEngine();

// Told, between the box and the end, what the box said: lets a test program report it.
using FatalMessageObserver = void (*)(std::u16string_view text);
void SetFatalMessageObserver(FatalMessageObserver observer);

}  // namespace htmlui
