#pragma once

// The brand codes of the suite's own browser distribution: a browser installed under one of them came through
// the suite, which decides the brand its reactivation reports.

#include <string_view>

namespace kdw::offering {

// Exactly, with case.
bool IsSuiteBrandCode(std::u16string_view brand);

}  // namespace kdw::offering
