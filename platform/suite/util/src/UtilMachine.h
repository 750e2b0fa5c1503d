#pragma once

// The simulated machine's answers behind CZemroUtil and the calls it received.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "suite/util/CZemroUtil.h"
#include "suite/util/UtilControl.h"

namespace suite::util {

class UtilMachine {
 public:
  static UtilMachine& Instance();

  std::mutex mutex;
  std::map<DWORD, std::u16string> errorStrings;
  bool guest = false;
  bool admin = false;
  bool fullscreenApp = false;
  DWORD lanDevices[3] = {};
  DWORD lanScanStatus = 0;
  std::u16string languagePath;
  // By the address's family and bytes.
  std::map<std::string, std::u16string> hostNames;
  // By the packer's name in lower case.
  std::map<std::u16string, uint64_t> packerBits;
  // By the address's family and bytes.
  std::map<std::string, SiteAnswer> sites;
  std::map<std::string, DWORD> geoIpFailures;
  std::map<std::string, uint32_t> pingTimes;
  std::map<std::string, std::vector<TracerouteHop>> traceroutes;
  std::map<std::string, DWORD> tracerouteFailures;
  std::vector<std::string> calls;

  void Record(const std::string& call, const std::string& arguments, uint64_t result);
};

// The SHA-256 of a file's content; nothing when it cannot be read.
std::optional<std::string> FileSha256(const std::u16string& windowsPath);
std::optional<ip::addr> ParseAddress(const std::u16string& text);
std::string AddressKey(const ip::addr& address);

}  // namespace suite::util
