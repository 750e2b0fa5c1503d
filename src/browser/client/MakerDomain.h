#pragma once

// The maker's own web domain, which every test of a trusted or friendly host names.

#include <string_view>

inline constexpr std::u16string_view kMakerDomain = u"zemro.com";
// The domain's second-level label.
inline constexpr std::u16string_view kMakerLabel = kMakerDomain.substr(0, kMakerDomain.find(u'.'));
