#include "app/object/IpmDomainResolver.h"

#include <array>
#include <vector>

#include "net/WinDns.h"
#include "net/WinInet.h"
#include "suite/settings/Settings.h"
#include "win32/Waits.h"

namespace {

constexpr DWORD kSettingsStore = 2;
constexpr DWORD kHostBufferLength = 2048;
constexpr DWORD kSettingLength = 2048;
constexpr DWORD kIpmDnsOptions = DNS_QUERY_NO_LOCAL_NAME | DNS_QUERY_NO_HOSTS_FILE;

std::u16string ReadCommonText(LPCWSTR key, LPCWSTR defaultValue) {
  std::vector<char16_t> buffer(kSettingLength);
  DWORD needed = 0;
  DWORD status = kdw::settings::GetProperty(kSettingsStore, u"Common", key, defaultValue, buffer.data(),
                                            static_cast<DWORD>(buffer.size()), &needed);
  if (status == ERROR_INSUFFICIENT_BUFFER) {
    buffer.resize(needed);
    status = kdw::settings::GetProperty(kSettingsStore, u"Common", key, defaultValue, buffer.data(), needed);
  }
  return status == ERROR_SUCCESS ? std::u16string(buffer.data()) : std::u16string(defaultValue);
}

std::u16string HostOf(const std::u16string& url) {
  std::array<char16_t, kHostBufferLength> host{};
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host.data();
  parts.dwHostNameLength = kHostBufferLength;
  if (!InternetCrackUrlW(url.c_str(), 0, 0, &parts)) {
    return {};
  }
  return host.data();
}

// True when the candidate's host has an address record that is accepted.
bool ResolvesToAcceptedAddress(const std::u16string& url) {
  const std::u16string host = HostOf(url);
  if (host.empty()) {
    return false;
  }
  DNS_RECORDW* records = nullptr;
  if (DnsQuery_W(host.c_str(), DNS_TYPE_A, kIpmDnsOptions, nullptr, &records, nullptr) != 0 || records == nullptr) {
    return false;
  }
  const DWORD address = records->Data.A.IpAddress;
  DnsFree(records, DnsFreeRecordList);
  return IsAcceptedIpmAddress(address);
}

}  // namespace

void IpmDomainAddress::Set(const std::u16string& address) {
  crt::MutexLock hold(lock_);
  address_ = address;
}

std::u16string IpmDomainAddress::Get() const {
  crt::MutexLock hold(lock_);
  return address_;
}

std::u16string ReadIpmDomain() { return ReadCommonText(u"IPMv2Domain", u"https://ipm.zemro.com/api/"); }

std::u16string ReadIpmDomainFallback() {
  return ReadCommonText(u"IPMv2DomainFallback", u"https://ipm.zemro.com/program/api/");
}

bool IsAcceptedIpmAddress(DWORD address) {
  const DWORD first = address & 0xFF;
  const DWORD second = (address >> 8) & 0xFF;
  const bool loopback = first == 127;
  const bool private172 = first == 172 && second >= 16 && second <= 31;
  const bool private192 = first == 192 && second == 168;
  return !loopback && !private172 && !private192;
}

void ResolveIpmDomain(IpmDomainAddress& address, HANDLE stop) {
  DWORD pause = kIpmFirstRecheckMs;
  for (;;) {
    const std::u16string candidates[] = {ReadIpmDomain(), ReadIpmDomainFallback()};
    for (const std::u16string& candidate : candidates) {
      if (!ResolvesToAcceptedAddress(candidate)) {
        continue;
      }
      address.Set(candidate);
      if (&candidate == &candidates[0]) {
        return;
      }
    }
    address.Set(candidates[1]);
    if (WaitForSingleObject(stop, pause) != WAIT_TIMEOUT) {
      return;
    }
    pause = kIpmRecheckMs;
  }
}
