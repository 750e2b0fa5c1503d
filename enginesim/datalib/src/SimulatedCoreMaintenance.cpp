// The simulated core's maintenance calls and the mail shield's certificate. The calls that would change the
// machine (the network stack, the next start, the uninstaller) are only journaled; the offer flags are settings
// of the store's "enginesim/Offers" section, unset meaning 0; the certificate is the DER file the prefix holds
// beside the stores, so a prefix without it answers as an engine whose mail shield has none.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "CallText.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "StoreLocation.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

constexpr const char* kOfferFlagsUrl = "zemrocfg://enginesim/Offers/";
constexpr const char* kCertificateFileName = "MailShield.der";

std::optional<std::vector<BYTE>> ReadCertificate() {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  if (!folder) {
    return std::nullopt;
  }
  std::ifstream file(*folder / kCertificateFileName, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::vector<BYTE> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (bytes.empty()) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

DWORD SimulatedCore::ResetNetworkStack(DWORD removeLayeredProviders) {
  return engine_.Call("ResetNetworkStack", std::to_string(removeLayeredProviders), [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::GetOfferFlag(LPCWSTR name, int32_t* flag) {
  return engine_.Call("GetOfferFlag", CallText(name), [&]() -> DWORD {
    if (name == nullptr || flag == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    int32_t value = 0;
    const DWORD status = ReadIntSetting(engine_, kOfferFlagsUrl + CallText(name), &value);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      return status;
    }
    *flag = value;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::ScheduleBootTimeScan(DWORD enable) {
  return engine_.Call("ScheduleBootTimeScan", std::to_string(enable), [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::RunUninstall() {
  return engine_.Call("RunUninstall", "", [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::GetMailShieldCertificate(BYTE* buffer, DWORD* length) {
  const std::string given = length != nullptr ? std::to_string(*length) : std::string("(null)");
  return engine_.Call("GetMailShieldCertificate", given, [&]() -> DWORD {
    if (buffer == nullptr || length == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    const std::optional<std::vector<BYTE>> certificate = ReadCertificate();
    if (!certificate) {
      return ERROR_FILE_NOT_FOUND;
    }
    const DWORD capacity = *length;
    *length = static_cast<DWORD>(certificate->size());
    if (certificate->size() > capacity) {
      return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(buffer, certificate->data(), certificate->size());
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
