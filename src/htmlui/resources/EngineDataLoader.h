#pragma once

// The engine's data loader for the whole process: "res:" URLs come from the resource modules.

#include "crt/WinTypes.h"
#include "hlengine/WindowApi.h"

namespace htmlui {

// TRUE when the URL's resource was found and handed to the writer. Shaped as HTMLAYOUT_DATA_LOADER.
BOOL LoadEngineData(LPCWSTR url, UINT kind, HTMLAYOUT_DATA_WRITER* writer);

}  // namespace htmlui
