#pragma once

// What tests set of the simulated machine behind CZemroUtil, and the calls it recorded. Process-wide and
// thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace suite::util {

void SetErrorString(DWORD code, const std::u16string& text);
void SetGuest(bool guest);
void SetAdmin(bool admin);
void SetFullscreenAppRunning(bool running);
// What a scan of the local network finds; none until set. A status other than 0 makes the scan fail with it.
void SetLanDevices(DWORD windows, DWORD mac, DWORD android, DWORD status = 0);
// Puts the SHA-256 of the file's present content on the machine's list of maker-signed files, which lives in
// the machine prefix and so holds for every process of the machine. False when the file cannot be read or
// the list cannot be written.
bool SignFile(const std::u16string& windowsPath, const std::u16string& signer, const std::u16string& description);
// Empty: GetLanguagePath fails.
void SetLanguagePath(const std::u16string& folder);
void SetHostName(const std::u16string& address, const std::u16string& hostName);
void SetPackerBit(const std::u16string& packer, uint64_t bit);

// What the location service answers for an address; texts longer than their field of SSite are cut. An address
// without an answer or a failure set here is looked up in the packaged country database.
struct SiteAnswer {
  std::u16string countryCode;
  std::u16string regionName;
  std::u16string countryName;
  std::u16string provider;
  std::u16string cityName;
  std::u16string areaCode;
  std::u16string continentCode;
  float latitude = 0;
  float longitude = 0;
};
void SetSite(const std::u16string& address, const SiteAnswer& site);
// The location service fails for the address with `code`.
void SetGeoIpFailure(const std::u16string& address, DWORD code);
// The address answers pings after `milliseconds`; any other address does not answer (11010, timed out).
void SetPingTime(const std::u16string& address, uint32_t milliseconds);
struct TracerouteHop {
  std::u16string address;
  uint32_t roundTripMs = 0;
};
// The way to the address, hop by hop; a traceroute to any other address times out (11010).
void SetTraceroute(const std::u16string& address, const std::vector<TracerouteHop>& hops);
void SetTracerouteFailure(const std::u16string& address, DWORD code);

// One line a call, "FileVerifySignature(C:\\setup.exe, 18) -> 1".
std::vector<std::string> RecordedUtilCalls();
// Forgets the calls and every answer set, the machine's list of signed files included.
void ResetUtil();

}  // namespace suite::util
