#pragma once

// RunProcess for the offer tool (mode 4): the engine runs "kdwOfferTool.exe" of the suite's setup folder, a real
// process, with the argument text it is given and answers its exit code. What the tool does for an operation word
// ("-installChrome" is "installChrome", "InstallChrome" in the keys) comes from the engine's state, which the engine
// hands to the tool in the prefix's registry before it starts it (the tool is another process and cannot read the
// engine's memory):
//   OfferTool<Word>ExitCode  the tool's exit code; without it RunProcessExitCode, else 0
//   OfferTool<Word>Offers    "key=value" pairs joined by ";" that the tool writes into its product's section of
//                            "Offers.ini" beside it
//   OfferTool<Word>Progress  the percentage the tool puts into its shared memory
// under HKEY_LOCAL_MACHINE "Software\ZEMRO Software\enginesim\OfferTool\<word>" as "ExitCode", "Offers" and
// "Progress".

#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

inline constexpr DWORD kRunOfferToolMode = 4;
inline constexpr const char16_t* kOfferToolScriptKey = u"Software\\ZEMRO Software\\enginesim\\OfferTool";

// ERROR_SUCCESS once the tool ran (`exitCode` its exit code); else the system's error, in `exitCode` too.
DWORD RunOfferTool(SimulatedEngine& engine, const std::u16string& arguments, DWORD& exitCode);

}  // namespace enginesim
