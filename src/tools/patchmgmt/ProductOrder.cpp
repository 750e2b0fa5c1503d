/*
 * Compares products by a rank looked up in StatusRankTable, and by name only when the ranks tie.
 */
#include "tools/patchmgmt/ProductOrder.h"

#include <algorithm>
#include <string>

namespace patchmgmt {
namespace {

// Must stay above the table's highest rank, now 3.
constexpr int kUnrankedStatus = 4;

// The temporary string outlives the call that views it.
int RankOf(const ProductBox& product) { return StatusRank(product.IsIgnored() ? "IGNORED" : product.GetStatus()); }

}  // namespace

int StatusRank(std::string_view rankKey) {
  const auto entry = std::find_if(StatusRankTable.begin(), StatusRankTable.end(),
                                  [rankKey](const auto& row) { return row.first == rankKey; });
  return entry == StatusRankTable.end() ? kUnrankedStatus : entry->second;
}

bool CompareProducts(const ProductPtr& a, const ProductPtr& b) {
  const int rankA = RankOf(*a);
  const int rankB = RankOf(*b);
  if (rankA != rankB) {
    return rankA < rankB;
  }
  // Equal names give false both ways, as a sort's comparison requires.
  return a->GetName() < b->GetName();
}

}  // namespace patchmgmt
