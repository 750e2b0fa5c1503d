#pragma once

// The suite's utility object as the program calls it. Its answers come from the simulated machine, which
// tests set through UtilControl.h; every call is recorded there. A file counts as signed by the maker only
// while its SHA-256 is on the machine's list of signed files, so a file changed after signing fails.

#include <cstdint>

#include "crt/WinTypes.h"

// Status of GetFileSignatureDetails for a file that carries no signature.
inline constexpr DWORD TRUST_E_NOSIGNATURE = 0x800B0100;

// An IPv4 or IPv6 address; family 0 when a text was no address.
struct ZfwIpAddress {
  uint16_t family = 0;  // 2 for IPv4, 23 for IPv6, as at home
  uint8_t bytes[16] = {};
};

inline constexpr uint16_t kZfwFamilyIpv4 = 2;
inline constexpr uint16_t kZfwFamilyIpv6 = 23;

class CZemroUtil {
 public:
  // The text of a Windows or engine status code; FALSE, with an empty buffer, for a code without one.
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
  BOOL zfwDnsGetHostByAddr(const ZfwIpAddress& address, LPWSTR buffer, DWORD size);
  // Parses an IPv4 or IPv6 text; the family stays 0 when the text is no address.
  void zfwGetIPFromString(LPCWSTR text, ZfwIpAddress* address);
  // The set of packer kinds a ";"-separated packer list names; names the machine does not know add nothing.
  void CreatePackerBits(LPCWSTR packers, uint64_t* bits);
  void ShowSoundControlPanel(HWND parent);
  // Asks the service manager to start the engine service; 0 when asked. Here it is only recorded.
  DWORD StartZemroService(DWORD mode);
  // TRUE while a full-screen or presentation program has the screen.
  BOOL IsFullscreenAppRunning();
  // Restarts the computer (`flags` 2: at once, without asking). Here it is only recorded.
  DWORD RebootSystem(DWORD flags);
};
