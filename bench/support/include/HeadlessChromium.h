#pragma once

// Headless Chromium as the reference a whole command of ours is measured against; it comes from
// `devtools/install-deps.sh --bench`.

#include <string>
#include <vector>

inline constexpr const char* kChromium = "/usr/bin/chromium";

bool ChromiumInstalled();

// Chromium taking a screenshot of `page` (a file) at a window of `width` by `height` into `screenshot`, its
// profile in the folder `profile`.
std::vector<std::string> ChromiumScreenshotCommand(const std::string& page, const std::string& screenshot,
                                                   const std::string& profile, int width, int height);
