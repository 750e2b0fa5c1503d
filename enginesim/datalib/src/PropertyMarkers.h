#pragma once

// Property URLs of scan tasks and shields name their task or shield by a marker that the engine replaces
// with the one the caller gives: "zemrocfg://zemro5/***TaskGUID***/ScanType" for a task,
// "zemrocfg://***ProviderINI***/Common/ScanPUP" for a shield. A URL without the marker is used as it is.

#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

// The URL as UTF-8, empty for none (which no store accepts).
std::string UrlText(LPCWSTR url);
std::string TaskUrl(LPCWSTR taskGuid, LPCWSTR url);
std::string ProviderUrl(LPCWSTR provider, LPCWSTR url);

}  // namespace enginesim
