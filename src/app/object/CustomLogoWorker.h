#pragma once

// The partner logo's refresh, run on a worker: the address the engine's settings name is downloaded beside the
// logo, within the bounds of CustomLogoDownloads, and put in its place only once it arrived whole, so the window
// never shows a half-written logo. The address last downloaded is remembered by the engine, so an unchanged
// address with its logo in place downloads nothing. The pages are told (event 24) in every case.

#include <functional>
#include <string>

#include "crt/WinTypes.h"

class CustomLogoDownloads;
class IZemroCore;

// The download's status (0 for a new logo), 0 when nothing was downloaded, ERROR_CANCELLED when the downloads
// were stopped before the refresh ran. Without an address the logo is removed; a download that fails leaves no
// logo, except that an answer past the size bound or a download ended by the exit leaves the logo and the
// remembered address as they were. The download's own files never stay, nor those a killed run left.
DWORD CustomLogoWorker(IZemroCore& core, const std::u16string& logoPath, CustomLogoDownloads& downloads,
                       const std::function<void()>& tellPages);
