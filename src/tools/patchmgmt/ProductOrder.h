#pragma once

// The order of the software updater's list: products that need something first, then failures, ignored
// products and current ones, each group by name.

#include <array>
#include <string_view>
#include <utility>

#include "tools/patchmgmt/ProductBox.h"

namespace patchmgmt {

// The rank of each status the list orders by; "IGNORED" stands for every ignored product, whatever its status.
inline constexpr std::array<std::pair<std::string_view, int>, 9> StatusRankTable{{
    {"UPDATEAVALIABLE", 0},
    {"READYTOINSTALL", 0},
    {"WAITFORAUTOINSTALL", 0},
    {"DOWNLOADING", 0},
    {"INSTALLING", 0},
    {"CHECKING", 0},
    {"FAILED", 1},
    {"IGNORED", 2},
    {"UPTODATE", 3},
}};

// A status outside the table ("UNKNOWN", the empty status of an unreadable record) ranks after "UPTODATE": such
// products stay in the list, where the page collapses their boxes.
int StatusRank(std::string_view rankKey);

// Whether `a` comes before `b`: by rank, then by NAME compared byte by byte.
bool CompareProducts(const ProductPtr& a, const ProductPtr& b);

}  // namespace patchmgmt
