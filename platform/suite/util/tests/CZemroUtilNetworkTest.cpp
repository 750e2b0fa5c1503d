// The utility object's location service, ping and traceroute: what the simulated machine was told, else the
// packaged country database; never the network.

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "suite/util/CZemroUtil.h"
#include "suite/util/UtilControl.h"

namespace {

// Runs each test in a machine prefix of its own, with the machine's answers reset before and
// after.
class CZemroUtilNetworkTest : public ::testing::Test {
 protected:
  // The members are built before this body runs and destroyed after the destructor's body, so both
  // resets act on the temporary prefix and not on the one in use outside the test.
  CZemroUtilNetworkTest() { suite::util::ResetUtil(); }
  ~CZemroUtilNetworkTest() override { suite::util::ResetUtil(); }

  static SSite Site(const char16_t* address) {
    SSite site;
    // At most 49 characters are copied, and copy adds no terminator; what follows the text is as
    // SSite's construction left it.
    std::u16string(address).copy(site.address, 49);
    return site;
  }
  static ip::addr Address(const char16_t* text) {
    ip::addr address;
    // The address goes through the utility's own parser, so the tests pass the same form its
    // callers do. It uses an object of its own because a static helper cannot reach util_.
    CZemroUtil().zfwGetIPFromString(text, &address);
    return address;
  }

  machine::TemporaryPrefix prefix_;
  CZemroUtil util_;
};

// The rows go through the sources in turn: a site set by the test, addresses only the country
// database knows, a private address that no source places, a failure set by the test, and a text
// that is no address. The private address still succeeds, with empty fields. Database rows have no
// provider, and their latitude is that of the country's pin, 38.0 for the United States, where the
// site set by hand keeps its 37.4.
TEST_F(CZemroUtilNetworkTest, SitesComeFromTheMachineElseFromTheCountryDatabase) {
  suite::util::SetSite(u"8.8.4.4", {u"US", u"California", u"United States", u"Example Provider", u"Mountain View",
                                    u"650", u"NA", 37.4F, -122.1F});
  suite::util::SetGeoIpFailure(u"203.0.113.9", 1460);
  const struct {
    const char16_t* address;
    DWORD result;
    const char16_t* countryCode;
    const char16_t* countryName;
    const char16_t* continent;
    const char16_t* provider;
    float latitude;
  } rows[] = {
      {u"8.8.4.4", 0, u"US", u"United States", u"NA", u"Example Provider", 37.4F},
      {u"8.8.8.8", 0, u"US", u"United States", u"NA", u"", 38.0F},
      {u"193.0.0.1", 0, u"NL", u"Netherlands", u"EU", u"", 52.5F},
      {u"2001:4860:4860::8888", 0, u"US", u"United States", u"NA", u"", 38.0F},
      {u"192.168.0.5", 0, u"", u"", u"", u"", 0.0F},
      {u"203.0.113.9", 1460, u"", u"", u"", u"", 0.0F},
      {u"no address", 87, u"", u"", u"", u"", 0.0F},
  };
  for (const auto& row : rows) {
    // Narrowed only for the failure message; the rows' addresses are plain ASCII, so no character
    // is lost.
    const std::string address(row.address, row.address + std::char_traits<char16_t>::length(row.address));
    SSite site = Site(row.address);
    EXPECT_EQ(util_.GeoIP(&site, 1), row.result) << address;
    EXPECT_EQ(std::u16string(site.countryCode), row.countryCode) << address;
    EXPECT_EQ(std::u16string(site.countryName), row.countryName) << address;
    EXPECT_EQ(std::u16string(site.continentCode), row.continent) << address;
    EXPECT_EQ(std::u16string(site.provider), row.provider) << address;
    EXPECT_FLOAT_EQ(site.latitude, row.latitude) << address;
  }
  // The failing address stands in the middle, so the result can come neither from the first site
  // nor from the last.
  SSite several[] = {Site(u"8.8.8.8"), Site(u"203.0.113.9"), Site(u"193.0.0.1")};
  EXPECT_EQ(util_.GeoIP(several, 3), 1460u) << "the first failure answers";
  EXPECT_EQ(suite::util::RecordedUtilCalls().back(), "GeoIP(3) -> 1460");
}

TEST_F(CZemroUtilNetworkTest, OnlyAnAddressTheMachineKnowsAnswersPings) {
  suite::util::SetPingTime(u"8.8.8.8", 23);
  SIpAddressInfo info;
  ASSERT_EQ(util_.Ping(Address(u"8.8.8.8"), &info, 1), 0u);
  EXPECT_EQ(info.roundTripMs, 23u);
  // The answer is laid out like a socket address: the family first, then the port, and an IPv4
  // address from byte 4 on.
  EXPECT_EQ(info.socketAddress[0], kZfwFamilyIpv4);
  EXPECT_EQ(info.socketAddress[4], 8);
  // No time was set for this address, so the ping fails although the one before succeeded.
  EXPECT_EQ(util_.Ping(Address(u"8.8.4.4"), &info, 1), 11010u);
  EXPECT_EQ(suite::util::RecordedUtilCalls().back(), "Ping(2, 1) -> 11010");
}

// Collects the hop numbers the callback receives. Hops count from 1, so a stopAt of 0 never
// matches and the walk runs to its end.
struct Progress {
  std::vector<DWORD> hops;
  DWORD stopAt = 0;
};

DWORD CountHop(DWORD hop, const ip::addr&, void* context) {
  auto* progress = static_cast<Progress*>(context);
  // Noted before the comparison, so the hop that stops the walk is counted as well.
  progress->hops.push_back(hop);
  return hop == progress->stopAt ? 1 : 0;
}

// The known route has four hops. Room for 30 finds all 4, room for 2 finds 2, and stopping at hop
// 2 also finds 2 and still succeeds. Of the two failing rows one has a failure set and the other
// has no answer at all; both leave the count at 30.
TEST_F(CZemroUtilNetworkTest, ATracerouteWalksTheHopsItHasRoomForUntilTheCallbackStopsIt) {
  suite::util::SetTraceroute(u"8.8.8.8", {{u"192.168.0.1", 1}, {u"10.1.0.1", 5}, {u"fe80::1", 9}, {u"8.8.8.8", 20}});
  suite::util::SetTracerouteFailure(u"8.8.4.4", 1231);
  const struct {
    const char16_t* address;
    unsigned long room;
    DWORD stopAt;
    DWORD result;
    unsigned long found;
  } rows[] = {
      {u"8.8.8.8", 30, 0, 0, 4},     {u"8.8.8.8", 2, 0, 0, 2},       {u"8.8.8.8", 30, 2, 0, 2},
      {u"8.8.4.4", 30, 0, 1231, 30}, {u"9.9.9.9", 30, 0, 11010, 30},
  };
  for (const auto& row : rows) {
    SIpAddressInfo hops[30];
    // Goes in as the room in the array and comes back as the number of hops found.
    unsigned long count = row.room;
    Progress progress{{}, row.stopAt};
    EXPECT_EQ(util_.Traceroute(Address(row.address), hops, &count, CountHop, &progress), row.result);
    EXPECT_EQ(count, row.found);
    // The callback runs once for each hop found, and not at all when the traceroute fails.
    EXPECT_EQ(progress.hops.size(), row.result == 0 ? row.found : 0);
  }
  SIpAddressInfo hops[30];
  unsigned long count = 30;
  // The callback is optional: without one the walk covers the whole route.
  ASSERT_EQ(util_.Traceroute(Address(u"8.8.8.8"), hops, &count, nullptr, nullptr), 0u);
  EXPECT_EQ(hops[2].socketAddress[0], kZfwFamilyIpv6);
  // In an IPv6 socket address the address starts at byte 8, after the family, port and flow label,
  // so this is the first byte of fe80::1.
  EXPECT_EQ(hops[2].socketAddress[8], 0xFE);
  EXPECT_EQ(hops[3].roundTripMs, 20u);
  // The recorded call holds the room it was given, 30, and not the 4 hops it found.
  EXPECT_EQ(suite::util::RecordedUtilCalls().back(), "Traceroute(2, 30) -> 0");
}

TEST_F(CZemroUtilNetworkTest, ThePrefixsNetworkAnswersComeAfterWhatTestsSet) {
  // The stream is a temporary, so the answers are written out and closed at the end of this
  // statement, before the first look-up needs them. Good entries are mixed with ones that must be
  // dropped: a name that is no address, a site that is a string, a negative ping time and a hop
  // that is a string.
  std::ofstream(machine::PrefixRoot() / "util-network.json") << R"({
    "sites": {"8.8.8.8": {"countryCode": "US", "countryName": "Prefix States", "latitude": 1.5, "longitude": 2},
              "not an address": {"countryCode": "XX"}, "8.8.4.4": "no object"},
    "geoIpFailures": {"203.0.113.9": 1460},
    "pingTimes": {"8.8.8.8": 23, "8.8.4.4": -1},
    "traceroutes": {"8.8.8.8": [{"address": "10.0.0.1", "roundTripMs": 3}, "no hop", {"address": "8.8.8.8"}]},
    "tracerouteFailures": {"8.8.4.4": 1231}})";
  SSite site = Site(u"8.8.8.8");
  ASSERT_EQ(util_.GeoIP(&site, 1), 0u);
  EXPECT_EQ(std::u16string(site.countryName), u"Prefix States");
  EXPECT_FLOAT_EQ(site.latitude, 1.5F);
  // The site given for this address is a string, so the look-up goes on to the country database.
  site = Site(u"8.8.4.4");
  ASSERT_EQ(util_.GeoIP(&site, 1), 0u);
  EXPECT_EQ(std::u16string(site.countryName), u"United States") << "a malformed entry is left out";
  site = Site(u"203.0.113.9");
  EXPECT_EQ(util_.GeoIP(&site, 1), 1460u);
  SIpAddressInfo info;
  ASSERT_EQ(util_.Ping(Address(u"8.8.8.8"), &info, 1), 0u);
  EXPECT_EQ(info.roundTripMs, 23u);
  // The -1 in the prefix is not an unsigned number and makes no entry, so this address does not
  // answer.
  EXPECT_EQ(util_.Ping(Address(u"8.8.4.4"), &info, 1), 11010u);
  SIpAddressInfo hops[30];
  unsigned long count = 30;
  ASSERT_EQ(util_.Traceroute(Address(u"8.8.8.8"), hops, &count, nullptr, nullptr), 0u);
  // Three elements were listed and "no hop" is dropped; the last one stays although it has no
  // time.
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(hops[0].roundTripMs, 3u);
  count = 30;
  EXPECT_EQ(util_.Traceroute(Address(u"8.8.4.4"), hops, &count, nullptr, nullptr), 1231u);

  // The prefix still says 23 for this address, so a 5 can only come from the setter.
  suite::util::SetPingTime(u"8.8.8.8", 5);
  ASSERT_EQ(util_.Ping(Address(u"8.8.8.8"), &info, 1), 0u);
  EXPECT_EQ(info.roundTripMs, 5u) << "what a test sets wins";
}

}  // namespace
