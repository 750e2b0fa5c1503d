/*
 * Compares a brand with a fixed list of 48 codes, running without a gap from ZMDA to ZMEV, by a
 * plain linear search.
 */
#include "tools/offering/BrandCodes.h"

#include <algorithm>
#include <array>

namespace kdw::offering {
namespace {

// Keep the size equal to the number of codes: with fewer, the rest would be empty views and an
// empty brand would match.
constexpr std::array<std::u16string_view, 48> kSuiteBrandCodes{
    u"ZMDA", u"ZMDB", u"ZMDC", u"ZMDD", u"ZMDE", u"ZMDF", u"ZMDG", u"ZMDH", u"ZMDI", u"ZMDJ", u"ZMDK", u"ZMDL",
    u"ZMDM", u"ZMDN", u"ZMDO", u"ZMDP", u"ZMDQ", u"ZMDR", u"ZMDS", u"ZMDT", u"ZMDU", u"ZMDV", u"ZMDW", u"ZMDX",
    u"ZMDY", u"ZMDZ", u"ZMEA", u"ZMEB", u"ZMEC", u"ZMED", u"ZMEE", u"ZMEF", u"ZMEG", u"ZMEH", u"ZMEI", u"ZMEJ",
    u"ZMEK", u"ZMEL", u"ZMEM", u"ZMEN", u"ZMEO", u"ZMEP", u"ZMEQ", u"ZMER", u"ZMES", u"ZMET", u"ZMEU", u"ZMEV",
};

}  // namespace

bool IsSuiteBrandCode(std::u16string_view brand) {
  return std::find(kSuiteBrandCodes.begin(), kSuiteBrandCodes.end(), brand) != kSuiteBrandCodes.end();
}

}  // namespace kdw::offering
