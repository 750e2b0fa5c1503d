#pragma once

// A point to pin each country on a world map: about the middle of its land, or of its main island.

#include <optional>
#include <string_view>

namespace suite::util {

struct CountryPoint {
  float latitude;
  float longitude;
};

// By the two-letter code in upper case; none for a country the table does not hold (its pin stays at 0, 0).
std::optional<CountryPoint> FindCountryPoint(std::string_view code);

}  // namespace suite::util
