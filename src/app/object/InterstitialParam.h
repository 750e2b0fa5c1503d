#pragma once

// The store page's interstitial parameter travels from the command that opens the store to the page's script
// through the engine's UI string "debug_open_interstitial". It is escaped for the page's markup and address
// unless the remote-content requests are sent as protocol buffers ("UseGPBInIPMRequests" of "Common").

#include <string>

#include "engine/interfaces/IZemroCore.h"

// An empty text clears the stored parameter.
void StoreInterstitialParam(IZemroCore& core, std::u16string text);
