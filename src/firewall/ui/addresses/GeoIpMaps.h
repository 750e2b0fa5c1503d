#pragma once

// The data files the GeoIP dialog's map controls read: the map template with the summary's pin, or with one pin
// per traceroute hop and arrows between hops at different places. Texts from outside (host names, location
// texts) are escaped for the markup they land in, so a name can never close the description or an attribute;
// numbers always use "." whatever the user's locale.

#include <string>
#include <vector>

#include "suite/util/CZemroUtil.h"

// The labels of the summary pin, language strings.
struct GeoIpSummaryLabels {
  std::u16string hostName;       // before the reverse lookup's name
  std::u16string roundTrip;      // before the ping time
  std::u16string countryCode;    // before the text at 120
  std::u16string regionName;     // before the text at 320
  std::u16string countryName;    // before the text at 620
  std::u16string areaCode;       // before the text at 1828
  std::u16string continentCode;  // before the text at 1848
  std::u16string cityName;       // before the text at 1528
};

// The template with the summary pin before its first "</movies>"; unchanged without one.
std::u16string BuildSummaryMap(std::u16string map, const SSite& site, const std::u16string& address,
                               const std::u16string& hostName, uint32_t roundTripMs, const GeoIpSummaryLabels& labels);

// One traceroute hop: where it is and how long it took to answer.
struct GeoIpHop {
  SSite site;
  uint32_t roundTripMs = 0;
};

// The template with a pin per hop before its first "</movies>" and, before its first "</lines>", an arrow to
// each hop whose point differs from the previous hop's.
std::u16string BuildTracerouteMap(std::u16string map, const std::vector<GeoIpHop>& hops);
