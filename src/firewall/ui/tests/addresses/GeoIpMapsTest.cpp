// The GeoIP dialog's map files: where the pins and arrows go, what outside texts become, and numbers that do not
// follow the user's locale.

#include "firewall/ui/addresses/GeoIpMaps.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

// The two end tags are the insertion points: pins go in before the first, lines before the second.
constexpr const char16_t* kTemplate = u"<map><movies></movies><lines></lines></map>";

// The search resumes one character after each hit, so overlapping occurrences count too.
size_t Count(const std::u16string& text, std::u16string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

template <size_t Size>
void Put(const std::u16string& text, char16_t (&field)[Size]) {
  // Copies at most Size - 1 characters and adds no terminator, so the zero behind the text has to
  // be in the field already.
  text.copy(field, Size - 1);
}

SSite Site(const char16_t* address, const char16_t* country, const char16_t* code, float latitude, float longitude) {
  SSite site;
  Put(address, site.address);
  Put(country, site.countryName);
  Put(code, site.countryCode);
  site.latitude = latitude;
  site.longitude = longitude;
  return site;
}

class GeoIpMapsTest : public ::testing::Test {
 protected:
  // A locale that writes "," in numbers, when the machine has one.
  GeoIpMapsTest() { std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); }
  // The numeric locale belongs to the whole process, so it goes back to "C" for the tests that
  // follow.
  ~GeoIpMapsTest() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_F(GeoIpMapsTest, TheSummaryPinGoesBeforeTheMoviesEndWithEscapedOutsideTexts) {
  // Both coordinates are exact in binary, so their six decimals come out without a rounding error.
  SSite site = Site(u"8.8.8.8", u"United States", u"US", 37.5F, -122.25F);
  Put(u"Example & Sons", site.provider);
  const GeoIpSummaryLabels labels{u"Host:",    u"Time:", u"Code:",      u"Region:",
                                  u"Country:", u"Area:", u"Continent:", u"City:"};
  // The host name carries markup and also the mark that ends a CDATA section, which would close
  // the description early if it went in as it is.
  const std::u16string map = BuildSummaryMap(kTemplate, site, u"8.8.8.8", u"<b>x</b>]]>", 23, labels);
  EXPECT_EQ(Count(map, u"<movie oid=\"movie1\" lat=\"37.500000\" long=\"-122.250000\""), 1u);
  EXPECT_LT(map.find(u"<movie"), map.find(u"</movies>"));
  EXPECT_NE(map.find(u"<b>Host:</b> &lt;b&gt;x&lt;/b&gt;]]&gt;<br/>"), std::u16string::npos);
  // The host's own "]]>" is written with an escaped bracket and no longer matches; the single
  // match closes the section.
  EXPECT_EQ(Count(map, u"]]>"), 1u) << "only the description's own end";
  EXPECT_NE(map.find(u"<b>Time:</b> 23ms"), std::u16string::npos);
  EXPECT_NE(map.find(u"<b>ISP:</b> Example &amp; Sons"), std::u16string::npos);
  EXPECT_NE(map.find(u"zoom=\"300%\""), std::u16string::npos);
  // Without an end tag for the movies there is no insertion point, and the template comes back
  // unchanged.
  EXPECT_EQ(BuildSummaryMap(u"<map></map>", site, u"8.8.8.8", u"", 0, labels), u"<map></map>");
}

TEST_F(GeoIpMapsTest, HopsAtOnePlaceShareAPinsPlaceAndGetNoArrowBetweenThem) {
  // The first hop has no country and sits at 0, 0; the second and third share 51, 9; the last lies
  // elsewhere and has a country code of one letter.
  const std::vector<GeoIpHop> hops = {
      {Site(u"192.168.0.1", u"", u"", 0, 0), 1},
      {Site(u"10.1.0.1", u"Germany", u"DE", 51, 9), 5},
      {Site(u"10.2.0.1", u"Germany", u"DE", 51, 9), 6},
      {Site(u"8.8.8.8", u"United \"States\"", u"U", 38, -97), 20},
  };
  const std::u16string map = BuildTracerouteMap(kTemplate, hops);
  EXPECT_EQ(Count(map, u"<movie "), 4u);
  // Four hops make three neighbouring pairs, and the pair from 51, 9 to 51, 9 gets no line, which
  // leaves two.
  EXPECT_EQ(Count(map, u"<line "), 2u);
  EXPECT_NE(map.find(u"title=\"&lt;b&gt;192.168.0.1&lt;/b&gt;&lt;br/&gt;???&lt;br/&gt;1 ms\""), std::u16string::npos);
  EXPECT_NE(map.find(u"&lt;b&gt;10.1.0.1&lt;/b&gt;&lt;br/&gt;Germany, DE&lt;br/&gt;5 ms"), std::u16string::npos);
  // The quote is escaped twice, first to &quot; for the title's own markup and then to &amp;quot;
  // for the attribute that holds it.
  EXPECT_NE(map.find(u"United &amp;quot;States&amp;quot;&lt;br/&gt;20 ms"), std::u16string::npos)
      << "a one-letter text counts as missing; quotes never end the attribute";
  // Each attribute lists the start and then the end: longitude 0 to 9, latitude 0 to 51.
  EXPECT_NE(map.find(u"<line long=\"0.000000,9.000000\" lat=\"0.000000,51.000000\" arrow=\"end\""),
            std::u16string::npos);
  EXPECT_NE(map.find(u"<line long=\"9.000000,-97.000000\" lat=\"51.000000,38.000000\""), std::u16string::npos);
  EXPECT_LT(map.rfind(u"<line"), map.find(u"</lines>"));
}

}  // namespace
