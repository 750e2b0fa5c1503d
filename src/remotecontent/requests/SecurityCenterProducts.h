#pragma once

// Which anti-virus products Windows Security Center has registered, asked of WMI in both of its namespaces
// ("\\.\root\SecurityCenter", then "\\.\root\SecurityCenter2"). A product both namespaces know is listed
// twice. The caller owns the list and keeps what was appended before a failure.

#include <cstdint>
#include <list>
#include <string>

#include "com/Wbem.h"

struct SecurityCenterProduct {
  int32_t kind = 0;
  std::u16string companyName;
  std::u16string displayName;
  GUID instanceGuid{};
  std::u16string pathToSignedProductExe;
  std::u16string pathToSignedReportingExe;
  std::u16string versionNumber;
  // As the security centre reports it; -1 when it has none. Bits 12-15 equal 1 while protection is on.
  int32_t productState = -1;
};

// The kinds a namespace may be asked for; the query asks for anti-virus products only.
inline constexpr int32_t kSecurityCenterAntiSpyware = 1;
inline constexpr int32_t kSecurityCenterAntiVirus = 2;
inline constexpr int32_t kSecurityCenterFirewall = 4;

// 0 on success; otherwise the COM or WMI error, 8 when a system string cannot be made, 1630 when a
// product's name or instance identifier is not text.
int32_t QuerySecurityCenterProducts(std::list<SecurityCenterProduct>& products);
// Appends one record per instance of the kind's class; 50 for a kind without a class.
int32_t EnumerateSecurityCenterProducts(IWbemServices& services, int32_t kind,
                                        std::list<SecurityCenterProduct>& products);
// At most the value's first 256 characters; 1630 when the value is not text (null included). `text` keeps
// its value on any failure.
int32_t ReadWmiStringProperty(IWbemClassObject& object, LPCWSTR name, std::u16string& text);
