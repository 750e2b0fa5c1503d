#pragma once

// Windows Management Instrumentation, as far as a program enumerates the instances of a class or subscribes
// to process creation: the locator, a namespace's services, the forward-only instance enumerator, the
// property read of one object, the asynchronous event sink and the unsecured apartment that gives a sink a
// stub. The machine's namespaces, classes and instances are those of the prefix's "wmi.json"; without that
// file the machine has the two Security Center namespaces with no product registered, and every machine has
// "root\cimv2". Names of namespaces, classes and properties ignore the case of ASCII letters, as WMI's do.
// Every connection, enumeration, subscription and cancel is recorded, so tests see what was asked.

#include <string>
#include <string_view>
#include <vector>

#include "com/Variant.h"

using CIMTYPE = LONG;

inline constexpr CLSID CLSID_WbemLocator = com::GuidLiteral("4590F811-1D3A-11D0-891F-00AA004B2E24");
inline constexpr IID IID_IWbemLocator = com::GuidLiteral("DC12A687-737F-11CF-884D-00AA004B2E24");
inline constexpr IID IID_IWbemServices = com::GuidLiteral("9556DC99-828C-11CF-A37E-00AA003240C7");
inline constexpr IID IID_IEnumWbemClassObject = com::GuidLiteral("027947E1-D731-11CE-A357-000000000001");
inline constexpr IID IID_IWbemClassObject = com::GuidLiteral("DC12A681-737F-11CF-884D-00AA004B2E24");
inline constexpr IID IID_IWbemObjectSink = com::GuidLiteral("7C857801-7381-11CF-884D-00AA004B2E24");
inline constexpr CLSID CLSID_UnsecuredApartment = com::GuidLiteral("49BD2028-1523-11D1-AD79-00C04FD8FDFF");
inline constexpr IID IID_IUnsecuredApartment = com::GuidLiteral("1CFABA8C-1523-11D1-AD79-00C04FD8FDFF");

inline constexpr LONG WBEM_FLAG_RETURN_IMMEDIATELY = 0x10;
inline constexpr LONG WBEM_FLAG_FORWARD_ONLY = 0x20;
inline constexpr LONG WBEM_INFINITE = -1;

inline constexpr HRESULT WBEM_S_NO_ERROR = 0;
inline constexpr HRESULT WBEM_S_FALSE = 1;
inline constexpr HRESULT WBEM_E_FAILED = static_cast<HRESULT>(0x80041001);
inline constexpr HRESULT WBEM_E_NOT_FOUND = static_cast<HRESULT>(0x80041002);
inline constexpr HRESULT WBEM_E_ACCESS_DENIED = static_cast<HRESULT>(0x80041003);
inline constexpr HRESULT WBEM_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80041008);
inline constexpr HRESULT WBEM_E_INVALID_NAMESPACE = static_cast<HRESULT>(0x8004100E);
inline constexpr HRESULT WBEM_E_INVALID_CLASS = static_cast<HRESULT>(0x80041010);
inline constexpr HRESULT WBEM_E_INVALID_QUERY = static_cast<HRESULT>(0x80041017);
inline constexpr HRESULT WBEM_E_INVALID_QUERY_TYPE = static_cast<HRESULT>(0x80041018);
inline constexpr HRESULT WBEM_E_CALL_CANCELLED = static_cast<HRESULT>(0x80041032);

inline constexpr LONG WBEM_STATUS_COMPLETE = 0;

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

// Where asynchronous calls deliver their objects and their end.
struct IWbemObjectSink : IUnknown {
  virtual HRESULT Indicate(LONG count, IWbemClassObject** objects) = 0;
  virtual HRESULT SetStatus(LONG flags, HRESULT result, BSTR parameter, IWbemClassObject* object) = 0;

 protected:
  ~IWbemObjectSink() = default;
};

struct IWbemServices : IUnknown {
  // The class's instances (the filter is the class name); WBEM_E_INVALID_CLASS for a class the namespace
  // lacks.
  virtual HRESULT CreateInstanceEnum(const BSTR filter, LONG flags, IWbemContext* context,
                                     IEnumWbemClassObject** enumerator) = 0;
  // Only the language "WQL" (else WBEM_E_INVALID_QUERY_TYPE) and the process-creation query
  //   SELECT * FROM __InstanceCreationEvent WITHIN <seconds> WHERE TargetInstance ISA 'Win32_Process'
  // (keywords in any case, else WBEM_E_INVALID_QUERY). Each process that starts afterwards reaches the sink's
  // Indicate as one __InstanceCreationEvent, on a thread of the machine, the polling interval after its start
  // on the project clock. Its "TargetInstance" is the Win32_Process object, whose "Name" is the image file
  // name; any other property is WBEM_E_NOT_FOUND.
  virtual HRESULT ExecNotificationQueryAsync(const BSTR language, const BSTR query, LONG flags, IWbemContext* context,
                                             IWbemObjectSink* sink) = 0;
  // Ends the sink's subscription: events no longer come once this returns (one being delivered has finished),
  // then the sink hears SetStatus with WBEM_E_CALL_CANCELLED and is released. WBEM_E_NOT_FOUND for a sink
  // with no subscription. Not to be called from the sink's own Indicate.
  virtual HRESULT CancelAsyncCall(IWbemObjectSink* sink) = 0;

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

// Gives an object of the calling process a stub that WMI may call back from its own threads without checking
// who calls: the stub forwards IWbemObjectSink to the object.
struct IUnsecuredApartment : IUnknown {
  virtual HRESULT CreateObjectStub(IUnknown* object, IUnknown** stub) = 0;

 protected:
  ~IUnsecuredApartment() = default;
};

namespace com {

// The machine's WMI content in the prefix's root:
//   {"namespaces": {"\\\\.\\root\\SecurityCenter2": {"AntiVirusProduct": [{"displayName": "A",
//    "productState": 266240, "instanceGuid": "{...}"}, ...]}, ...}}
// A text property reads as VT_BSTR, a 32-bit integer as VT_I4, an object as an embedded object (VT_UNKNOWN), null
// as VT_NULL.
inline constexpr char kWmiMachineFile[] = "wmi.json";

// What was asked of the machine's WMI, oldest first: "ConnectServer <namespace>",
// "CreateInstanceEnum <namespace> <class>", "CoSetProxyBlanket <authentication> <authorization> <level>
// <impersonation> <capabilities>", "ExecNotificationQueryAsync <namespace> <query>" and
// "CancelAsyncCall <namespace>", the names as the caller wrote them.
std::vector<std::u16string> WmiCalls();
void ClearWmiCalls();

// The steps whose failure a test can inject.
enum class WmiStep { kConnectServer, kProxyBlanket, kCreateObjectStub, kNotificationQuery };
// Every later call of the step fails with `failure` (nothing is recorded or made) until S_OK is set for it.
void SetWmiFailure(WmiStep step, HRESULT failure);
void ClearWmiFailures();

// A process named `imageName` (e.g. "firefox.exe") starts on the machine: every process-creation subscription
// hears of it. The shell stand-in raises this for each process it starts.
void RaiseProcessCreation(std::u16string_view imageName);
// How many process-creation subscriptions are live.
size_t ProcessCreationSubscriptions();
// Blocks until exactly `count` are: lets a test see that a subscriber on another thread has subscribed or
// cancelled.
void WaitForProcessCreationSubscriptions(size_t count);

}  // namespace com
