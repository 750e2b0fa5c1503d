#pragma once

namespace hlrender {

// The renderer's own defaults: how HTML elements and the engine's built-in controls look before any
// page style applies. Written in the mirror's terms (states as attributes).
const char* MasterSheet();

}  // namespace hlrender
