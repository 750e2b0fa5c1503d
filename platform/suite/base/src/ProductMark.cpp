/*
 * Gives a listed edition number back unchanged and answers 0 for others, so 3 gives 3 and 4 gives
 * 0.
 */
#include <algorithm>
#include <array>

#include "suite/base/Base.h"

namespace {

constexpr std::array<int, 5> kSoldEditions = {1, 2, 3, 12, 14};

}  // namespace

int basGetProductMarkType(int edition) {
  return std::ranges::find(kSoldEditions, edition) != kSoldEditions.end() ? edition : 0;
}
