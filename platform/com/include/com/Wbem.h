#pragma once

// Windows Management Instrumentation, as far as a program enumerates the instances of a class: the
// locator, a namespace's services, the forward-only instance enumerator and the property read of one
// object. The machine's namespaces, classes and instances are those of the prefix's "wmi.json"; without that
// file the machine has the two Security Center namespaces with no product registered. Names of namespaces,
// classes and properties ignore the case of ASCII letters, as WMI's do. Every connection and enumeration is
// recorded, so tests see what was asked.

#include <string>
#include <vector>

#include "com/Variant.h"

using CIMTYPE = LONG;

inline constexpr CLSID CLSID_WbemLocator = com::GuidLiteral("4590F811-1D3A-11D0-891F-00AA004B2E24");
inline constexpr IID IID_IWbemLocator = com::GuidLiteral("DC12A687-737F-11CF-884D-00AA004B2E24");
inline constexpr IID IID_IWbemServices = com::GuidLiteral("9556DC99-828C-11CF-A37E-00AA003240C7");
inline constexpr IID IID_IEnumWbemClassObject = com::GuidLiteral("027947E1-D731-11CE-A357-000000000001");
inline constexpr IID IID_IWbemClassObject = com::GuidLiteral("DC12A681-737F-11CF-884D-00AA004B2E24");

inline constexpr LONG WBEM_FLAG_RETURN_IMMEDIATELY = 0x10;
inline constexpr LONG WBEM_FLAG_FORWARD_ONLY = 0x20;
inline constexpr LONG WBEM_INFINITE = -1;

inline constexpr HRESULT WBEM_S_NO_ERROR = 0;
inline constexpr HRESULT WBEM_S_FALSE = 1;
inline constexpr HRESULT WBEM_E_NOT_FOUND = static_cast<HRESULT>(0x80041002);
inline constexpr HRESULT WBEM_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80041008);
inline constexpr HRESULT WBEM_E_INVALID_NAMESPACE = static_cast<HRESULT>(0x8004100E);
inline constexpr HRESULT WBEM_E_INVALID_CLASS = static_cast<HRESULT>(0x80041010);

// Never made here: callers pass no context.
struct IWbemContext;

struct IWbemClassObject : IUnknown {
  // `type` and `flavor` may be null; WBEM_E_NOT_FOUND for a property the object lacks.
  virtual HRESULT Get(LPCWSTR name, LONG flags, VARIANT* value, CIMTYPE* type, LONG* flavor) = 0;

 protected:
  ~IWbemClassObject() = default;
};

struct IEnumWbemClassObject : IUnknown {
  // S_OK when `count` objects came, WBEM_S_FALSE when fewer did (the end of the instances).
  virtual HRESULT Next(LONG timeout, ULONG count, IWbemClassObject** objects, ULONG* returned) = 0;

 protected:
  ~IEnumWbemClassObject() = default;
};

struct IWbemServices : IUnknown {
  // The class's instances (the filter is the class name); WBEM_E_INVALID_CLASS for a class the namespace
  // lacks.
  virtual HRESULT CreateInstanceEnum(const BSTR filter, LONG flags, IWbemContext* context,
                                     IEnumWbemClassObject** enumerator) = 0;

 protected:
  ~IWbemServices() = default;
};

struct IWbemLocator : IUnknown {
  // WBEM_E_INVALID_NAMESPACE for a namespace the machine lacks. Only the local machine's namespaces
  // ("\\.\root\...") are served; user, password, locale and authority are not looked at.
  virtual HRESULT ConnectServer(const BSTR resource, const BSTR user, const BSTR password, const BSTR locale,
                                LONG securityFlags, const BSTR authority, IWbemContext* context,
                                IWbemServices** services) = 0;

 protected:
  ~IWbemLocator() = default;
};

namespace com {

// The machine's WMI content in the prefix's root:
//   {"namespaces": {"\\\\.\\root\\SecurityCenter2": {"AntiVirusProduct": [{"displayName": "A",
//    "productState": 266240, "instanceGuid": "{...}"}, ...]}, ...}}
// A text property reads as VT_BSTR, a 32-bit integer as VT_I4, null as VT_NULL.
inline constexpr char kWmiMachineFile[] = "wmi.json";

// What was asked of the machine's WMI, oldest first: "ConnectServer <namespace>" and
// "CreateInstanceEnum <namespace> <class>", the names as the caller wrote them.
std::vector<std::u16string> WmiCalls();
void ClearWmiCalls();

}  // namespace com
