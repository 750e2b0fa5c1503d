/*
 * Thread bodies that turn an address into a map file and report to a window by posted messages.
 * Both parse the address first, run their network lookups, read the template, write the file to
 * the temporary folder and post the finishing message last, so the file is complete before the
 * window hears of it. A refused address or a failed location or traceroute lookup posts its own
 * message instead and ends the work. The stop flag in the shared GeoIpWork silences further posts.
 */
#include "firewall/ui/addresses/GeoIpWorkers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/base/texts/NetworkTexts.h"
#include "firewall/IpAddress.h"
#include "firewall/IpAddressParsing.h"
#include "firewall/IpAddressToString.h"
#include "fs/Paths.h"
#include "suite/util/CZemroUtil.h"
#include "utilities/TextFiles.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

constexpr DWORD kTempPathSize = 32768;
constexpr char16_t kUnwritable = u'?';

void Post(const GeoIpWork& work, UINT message, WPARAM value) {
  if (!work.stop && IsWindow(work.window)) {
    PostMessageW(work.window, message, value, 0);
  }
}

// The address, or nothing after telling the dialog why there is none.
std::optional<ip::addr> ParsedAddress(const GeoIpWork& work) {
  ip::addr address;
  // A parse that succeeds but leaves the family at 0 is refused as well, just like an empty text.
  if (work.address.empty() || !ParseIpAddress(work.address.c_str(), address) || address.family == 0) {
    Post(work, WM_ZFW_GEOIP_ADDRESS_REFUSED, 0);
    return std::nullopt;
  }
  if (IsPrivateAddress(address)) {
    Post(work, WM_ZFW_GEOIP_ADDRESS_REFUSED, 1);
    return std::nullopt;
  }
  return address;
}

// The file's path in the temporary folder; empty when there is no temporary folder.
std::u16string TemporaryFile(const char16_t* name) {
  std::u16string folder(kTempPathSize, u'\0');
  const DWORD length = GetTempPathW(kTempPathSize, folder.data());
  // A result of the buffer's size or more is the size needed, not a length written, so the buffer
  // holds no usable path then. A path that fits ends with a backslash, which is why the name is
  // appended directly.
  if (length == 0 || length >= kTempPathSize) {
    return {};
  }
  folder.resize(length);
  return folder + name;
}

std::optional<std::u16string> ReadTemplate(const GeoIpWork& work) {
  std::u16string text;
  return ReadTextFile(work.mapTemplate.c_str(), text) ? std::optional(text) : std::nullopt;
}

// Copies at most 49 characters and then a terminator, so the field must have room for at least 50.
// A text of 60 characters keeps its first 49.
template <size_t Size>
void PutAddress(const std::u16string& text, char16_t (&field)[Size]) {
  const size_t length = std::min<size_t>(text.size(), 49);
  std::copy_n(text.begin(), length, field);
  field[length] = u'\0';
}

// Called back during the traceroute with the GeoIpWork as context. Returning 1 asks the traceroute
// to end, 0 lets it go on.
DWORD ReportHop(DWORD hop, const ip::addr&, void* context) {
  const auto& work = *static_cast<const GeoIpWork*>(context);
  if (work.stop) {
    return 1;
  }
  PostMessageW(work.window, WM_ZFW_GEOIP_TRACEROUTE_PROGRESS, hop, 0);
  return 0;
}

// The traceroute file holds one byte a character; a character without one is written as "?".
std::u16string SingleByteText(std::u16string text) {
  std::replace_if(
      text.begin(), text.end(), [](char16_t unit) { return unit > 0xFF; }, kUnwritable);
  return text;
}

// Fills in just the address and time of a hop; the location lookup later uses that address to
// supply the rest of the site.
std::vector<GeoIpHop> Hops(const SIpAddressInfo* infos, unsigned long count) {
  std::vector<GeoIpHop> hops(count);
  for (unsigned long i = 0; i < count; ++i) {
    PutAddress(IpAddressToString(CopyIpAddressFromSockaddr(infos[i].socketAddress)), hops[i].site.address);
    hops[i].roundTripMs = infos[i].roundTripMs;
  }
  return hops;
}

}  // namespace

void RunGeoIpSummary(GeoIpWork& work) {
  const std::optional<ip::addr> address = ParsedAddress(work);
  if (!address) {
    return;
  }
  SSite site;
  PutAddress(work.address, site.address);
  if (const DWORD status = work.util.GeoIP(&site, 1); status != 0) {
    Post(work, WM_ZFW_GEOIP_LOCATION_FAILED, status);
    return;
  }
  SIpAddressInfo ping;
  // Only the location is essential to the summary: a failed ping is shown as 0 ms, and a host name
  // that could not be found does not end the work.
  const uint32_t roundTrip = work.util.Ping(*address, &ping, 1) == 0 ? ping.roundTripMs : 0;
  std::u16string hostName;
  ResolveHostName(work.util, *address, hostName);
  const std::optional<std::u16string> map = ReadTemplate(work);
  if (!map) {
    // Decided: the dialog still hears that the summary ended, so its "please wait" does not stay for ever.
    Post(work, WM_ZFW_GEOIP_SUMMARY_DONE, 0);
    return;
  }
  const std::u16string file = TemporaryFile(kSummaryMapFile);
  if (!file.empty()) {
    WriteUtf8File(file.c_str(), BuildSummaryMap(*map, site, work.address, hostName, roundTrip, work.labels));
  }
  Post(work, WM_ZFW_GEOIP_SUMMARY_DONE, 0);
}

void RunGeoIpTraceroute(GeoIpWork& work) {
  const std::optional<ip::addr> address = ParsedAddress(work);
  if (!address) {
    return;
  }
  // Posted ahead of the trace so that the window knows the maximum before the first progress
  // message; messages posted by one thread to one window arrive in order.
  Post(work, WM_ZFW_GEOIP_TRACEROUTE_STARTED, kMostTracerouteHops);
  SIpAddressInfo infos[kMostTracerouteHops];
  // Goes in as the capacity of the array and comes back as the number of entries filled, limited
  // again below before the array is read.
  unsigned long count = kMostTracerouteHops;
  if (const DWORD status = work.util.Traceroute(*address, infos, &count, ReportHop, &work); status != 0) {
    Post(work, WM_ZFW_GEOIP_TRACEROUTE_FAILED, status);
    return;
  }
  if (work.stop) {
    return;
  }
  std::vector<GeoIpHop> hops = Hops(infos, std::min<unsigned long>(count, kMostTracerouteHops));
  // The lookup wants the sites side by side in one array. They are copied out and back by index,
  // so both lists must keep the same order.
  std::vector<SSite> sites;
  for (const GeoIpHop& hop : hops) {
    sites.push_back(hop.site);
  }
  if (const DWORD status = work.util.GeoIP(sites.data(), static_cast<DWORD>(sites.size())); status != 0) {
    Post(work, WM_ZFW_GEOIP_LOCATION_FAILED, status);
    return;
  }
  for (size_t i = 0; i < hops.size(); ++i) {
    hops[i].site = sites[i];
  }
  const std::optional<std::u16string> map = ReadTemplate(work);
  const std::u16string file = TemporaryFile(kTracerouteMapFile);
  if (map && !file.empty()) {
    WriteTextFile(file.c_str(), SingleByteText(BuildTracerouteMap(*map, hops)));
  }
  Post(work, WM_ZFW_GEOIP_TRACEROUTE_DONE, 0);
}
