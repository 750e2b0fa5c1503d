#pragma once

// The GeoIP dialog's two lookups, each run on a thread of its own: the summary (where the address is, its host
// name and ping time, written as the summary map) and the traceroute (each hop on the way, written as the
// traceroute map). A worker shares only its GeoIpWork with the dialog, never the dialog: it reports by posting
// the messages below, and once the dialog has let go (`stop`) it posts nothing and the traceroute ends at the
// next hop.

#include <atomic>
#include <string>

#include "crt/WinTypes.h"
#include "firewall/ui/addresses/GeoIpMaps.h"

class CZemroUtil;

inline constexpr UINT WM_ZFW_GEOIP_SUMMARY_DONE = 0x40A;
inline constexpr UINT WM_ZFW_GEOIP_TRACEROUTE_DONE = 0x40B;
// wParam 1: a private address; 0: no address at all.
inline constexpr UINT WM_ZFW_GEOIP_ADDRESS_REFUSED = 0x40C;
// wParam: the location service's or the traceroute's error code.
inline constexpr UINT WM_ZFW_GEOIP_LOCATION_FAILED = 0x40D;
inline constexpr UINT WM_ZFW_GEOIP_TRACEROUTE_FAILED = 0x40E;
// wParam: the most hops the traceroute follows.
inline constexpr UINT WM_ZFW_GEOIP_TRACEROUTE_STARTED = 0x40F;
// wParam: the hops done.
inline constexpr UINT WM_ZFW_GEOIP_TRACEROUTE_PROGRESS = 0x410;

inline constexpr DWORD kMostTracerouteHops = 30;
inline constexpr const char16_t* kSummaryMapFile = u"ammap_data_summary.XML";
inline constexpr const char16_t* kTracerouteMapFile = u"ammap_data_tracert.XML";

// What a worker reads, copied when it starts.
struct GeoIpWork {
  GeoIpWork(std::u16string address, HWND window, CZemroUtil& util, GeoIpSummaryLabels labels,
            std::u16string mapTemplate)
      : address(std::move(address)),
        window(window),
        util(util),
        labels(std::move(labels)),
        mapTemplate(std::move(mapTemplate)) {}

  const std::u16string address;
  const HWND window;
  CZemroUtil& util;
  const GeoIpSummaryLabels labels;
  // The map template's path.
  const std::u16string mapTemplate;
  std::atomic<bool> stop{false};
};

void RunGeoIpSummary(GeoIpWork& work);
void RunGeoIpTraceroute(GeoIpWork& work);
