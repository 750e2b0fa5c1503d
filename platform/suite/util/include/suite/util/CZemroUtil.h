#pragma once

// The suite's utility object as the program calls it. Its answers come from the simulated machine, which
// tests set through UtilControl.h; every call is recorded there. A file counts as signed by the maker only
// while its SHA-256 is on the machine's list of signed files, so a file changed after signing fails.

#include <cstddef>
#include <cstdint>

#include "crt/WinTypes.h"
#include "suite/ip/IpAddress.h"

// Status of GetFileSignatureDetails for a file that carries no signature.
inline constexpr DWORD TRUST_E_NOSIGNATURE = 0x800B0100;

// Where an address is, as the utility library's location service answers: one record per address, the caller
// filling the address text. Texts are terminated; the layout is the library's.
struct SSite {
  char16_t address[60] = {};
  char16_t countryCode[100] = {};
  char16_t regionName[150] = {};
  char16_t countryName[150] = {};
  char16_t provider[300] = {};
  float latitude = 0;
  float longitude = 0;
  char16_t cityName[150] = {};
  char16_t areaCode[10] = {};
  char16_t continentCode[10] = {};
};
static_assert(sizeof(SSite) == 1868);
static_assert(offsetof(SSite, countryCode) == 120 && offsetof(SSite, regionName) == 320 &&
              offsetof(SSite, countryName) == 620 && offsetof(SSite, provider) == 920 &&
              offsetof(SSite, latitude) == 1520 && offsetof(SSite, longitude) == 1524 &&
              offsetof(SSite, cityName) == 1528 && offsetof(SSite, areaCode) == 1828 &&
              offsetof(SSite, continentCode) == 1848);

// A ping's or a traceroute hop's answer: the answering address as a socket address (family at 0, IPv4 at 4, IPv6
// at 8) and the round-trip time.
struct SIpAddressInfo {
  uint8_t socketAddress[28] = {};
  uint32_t roundTripMs = 0;
};
static_assert(sizeof(SIpAddressInfo) == 32 && offsetof(SIpAddressInfo, roundTripMs) == 28);

// Called as each hop completes (numbered from 1); a non-zero answer stops the traceroute before the next hop.
using TracerouteCallback = DWORD (*)(DWORD hop, const ip::addr& address, void* context);

class CZemroUtil {
 public:
  // The text of a Windows or engine status code: the one the machine was given, else the system's; FALSE, with an
  // empty buffer, for a code without one.
  BOOL GetErrorString(DWORD code, LPWSTR buffer, DWORD size);
  BOOL IsGuest();
  BOOL IsAdmin(DWORD reserved);
  BOOL FileVerifySignature(LPCWSTR path, DWORD kind);
  // 0 when signed: `signer` and `description` then hold the signer's name and the signature's description.
  // `word` gets 0; the third text is emptied; the second buffer and the time record are not used.
  DWORD GetFileSignatureDetails(LPCWSTR path, DWORD flags, DWORD* word, LPWSTR third, DWORD thirdSize, LPWSTR second,
                                DWORD secondSize, LPWSTR description, DWORD descriptionSize, LPWSTR signer,
                                DWORD signerSize, void* time, LONG reserved);
  BOOL GetLanguagePath(LPWSTR buffer);
  // Nonzero with the host name of the address in the buffer; 0 when none is known.
  BOOL zfwDnsGetHostByAddr(const ip::addr& address, LPWSTR buffer, DWORD size);
  // Parses an IPv4 or IPv6 text; the family stays 0 when the text is no address.
  void zfwGetIPFromString(LPCWSTR text, ip::addr* address);
  // Fills each site from the address text the caller put into it: 0, or the first failure's code.
  DWORD GeoIP(SSite* sites, DWORD count);
  // 0 with the round-trip time in the first record when the address answered.
  DWORD Ping(const ip::addr& address, SIpAddressInfo* info, DWORD count);
  // `count`: the room in `hops` on entry, the hops found on return. 0 when the way was traced, also when the
  // callback stopped it.
  DWORD Traceroute(const ip::addr& address, SIpAddressInfo* hops, unsigned long* count, TracerouteCallback callback,
                   void* context);
  // The set of packer kinds a ";"-separated packer list names; names the machine does not know add nothing.
  void CreatePackerBits(LPCWSTR packers, uint64_t* bits);
  void ShowSoundControlPanel(HWND parent);
  // Asks the service manager to start the engine service; 0 when asked. Here it is only recorded.
  DWORD StartZemroService(DWORD mode);
  // TRUE while a full-screen or presentation program has the screen.
  BOOL IsFullscreenAppRunning();
  // Counts the Windows, Mac and Android devices on the local network: 0 with the three counts, or the scan's
  // failure with the counts untouched.
  DWORD LanDevicesScanner(DWORD* windows, DWORD* mac, DWORD* android);
  // Restarts the computer (`flags` 2: at once, without asking). Here it is only recorded.
  DWORD RebootSystem(DWORD flags);
};
