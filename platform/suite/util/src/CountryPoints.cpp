/*
 * Gives the coordinates for a two-letter country code by binary search in a constant table that is
 * checked for order at compile time.
 */
#include "CountryPoints.h"

#include <algorithm>
#include <iterator>

namespace suite::util {
namespace {

struct Row {
  std::string_view code;
  CountryPoint point;
};

// Sorted by code.
constexpr Row kPoints[] = {
    {"AE", {24.0F, 54.0F}},   {"AR", {-34.0F, -64.0F}}, {"AT", {47.3F, 13.3F}},   {"AU", {-25.0F, 135.0F}},
    {"BE", {50.8F, 4.0F}},    {"BG", {43.0F, 25.0F}},   {"BR", {-10.0F, -55.0F}}, {"CA", {60.0F, -95.0F}},
    {"CH", {47.0F, 8.0F}},    {"CL", {-30.0F, -71.0F}}, {"CN", {35.0F, 105.0F}},  {"CO", {4.0F, -72.0F}},
    {"CZ", {49.8F, 15.5F}},   {"DE", {51.0F, 9.0F}},    {"DK", {56.0F, 10.0F}},   {"EG", {27.0F, 30.0F}},
    {"ES", {40.0F, -4.0F}},   {"FI", {64.0F, 26.0F}},   {"FR", {46.0F, 2.0F}},    {"GB", {54.0F, -2.0F}},
    {"GR", {39.0F, 22.0F}},   {"HK", {22.3F, 114.2F}},  {"HU", {47.0F, 20.0F}},   {"ID", {-5.0F, 120.0F}},
    {"IE", {53.0F, -8.0F}},   {"IL", {31.5F, 34.8F}},   {"IN", {20.0F, 77.0F}},   {"IR", {32.0F, 53.0F}},
    {"IT", {42.8F, 12.8F}},   {"JP", {36.0F, 138.0F}},  {"KE", {1.0F, 38.0F}},    {"KR", {37.0F, 127.5F}},
    {"MX", {23.0F, -102.0F}}, {"MY", {2.5F, 112.5F}},   {"NG", {10.0F, 8.0F}},    {"NL", {52.5F, 5.8F}},
    {"NO", {62.0F, 10.0F}},   {"NZ", {-41.0F, 174.0F}}, {"PH", {13.0F, 122.0F}},  {"PK", {30.0F, 70.0F}},
    {"PL", {52.0F, 20.0F}},   {"PT", {39.5F, -8.0F}},   {"RO", {46.0F, 25.0F}},   {"RU", {60.0F, 100.0F}},
    {"SA", {25.0F, 45.0F}},   {"SE", {62.0F, 15.0F}},   {"SG", {1.4F, 103.8F}},   {"SK", {48.7F, 19.5F}},
    {"TH", {15.0F, 100.0F}},  {"TR", {39.0F, 35.0F}},   {"TW", {23.5F, 121.0F}},  {"UA", {49.0F, 32.0F}},
    {"US", {38.0F, -97.0F}},  {"VN", {16.0F, 106.0F}},  {"ZA", {-29.0F, 24.0F}},
};

// The search relies on this order, so a row added in the wrong place stops the build. Duplicate
// codes would pass the check, and the search would then return the first of them.
static_assert(std::is_sorted(std::begin(kPoints), std::end(kPoints),
                             [](const Row& a, const Row& b) { return a.code < b.code; }));

}  // namespace

std::optional<CountryPoint> FindCountryPoint(std::string_view code) {
  const auto found = std::lower_bound(std::begin(kPoints), std::end(kPoints), code,
                                      [](const Row& row, std::string_view wanted) { return row.code < wanted; });
  // lower_bound gives the first row not less than the code, which need not be a match: "AX" lands
  // on "BE" and is refused by the comparison. "ZZ" reaches the end, which must be tested before
  // the row is read. Codes are compared as they are, so "de" in lower case sorts after "ZA" and
  // finds nothing.
  if (found == std::end(kPoints) || found->code != code) {
    return std::nullopt;
  }
  return found->point;
}

}  // namespace suite::util
