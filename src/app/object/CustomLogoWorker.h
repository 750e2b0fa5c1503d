#pragma once

// The partner logo's refresh, run on a worker: the address the engine's settings name is downloaded beside the
// logo and put in its place only once it arrived whole, so the window never shows a half-written logo. The
// address last downloaded is remembered by the engine, so an unchanged address with its logo in place downloads
// nothing. The pages are told (event 24) in every case.

#include <functional>
#include <string>

#include "crt/WinTypes.h"

class IZemroCore;

inline constexpr WPARAM kCustomLogoEvent = 24;

// The download's transfer status (0 or 200 for a new logo), 0 when nothing was downloaded. Without an address
// the logo is removed; a download that fails leaves no logo.
DWORD CustomLogoWorker(IZemroCore& core, const std::u16string& logoPath, const std::function<void()>& tellPages);
