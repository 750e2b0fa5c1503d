/*
 * Queries WMI for registered security products and turns each instance into a record. The query
 * joins COM for the thread, creates one locator and goes through the namespaces in order,
 * connecting to each and walking its instances one at a time. Small owner classes release strings,
 * variants and the COM membership on every return path. Errors travel up as plain codes, and the
 * first one that is not 0 ends the whole query, with the records appended so far left in the
 * caller's list.
 */
#include "remotecontent/requests/SecurityCenterProducts.h"

#include <array>

#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "crt/ErrorCodes.h"
#include "win32/OsFacts.h"

namespace {

using com::ComPtr;

constexpr size_t kMaxPropertyLength = 256;
// What the callers have always been told for a value that is not text, a null one included (the system's
// "data of this type is not supported").
constexpr int32_t kNotText = 1630;
constexpr std::array<const char16_t*, 2> kNamespaces = {u"\\\\.\\root\\SecurityCenter",
                                                        u"\\\\.\\root\\SecurityCenter2"};
// Windows XP's security centre knows no anti-spyware class; asking for it there is not an error.
constexpr DWORD kWindowsXpMajorVersion = 5;

// A system string freed when it goes; null when it could not be made.
class SystemString {
 public:
  explicit SystemString(LPCWSTR text) : string_(SysAllocString(text)) {}
  // SysFreeString accepts null, so a failed allocation needs no special case.
  ~SystemString() { SysFreeString(string_); }
  SystemString(const SystemString&) = delete;
  SystemString& operator=(const SystemString&) = delete;

  BSTR Get() const { return string_; }

 private:
  BSTR string_;
};

// Owns a VARIANT and whatever it holds, such as a string, until the scope ends. Taking its address
// yields the inner VARIANT, so it can be passed straight to a call that fills one; it must still
// be empty then, or the earlier content would leak.
class ClearedVariant {
 public:
  ClearedVariant() { VariantInit(&value_); }
  ~ClearedVariant() { VariantClear(&value_); }
  ClearedVariant(const ClearedVariant&) = delete;
  ClearedVariant& operator=(const ClearedVariant&) = delete;

  VARIANT* operator&() { return &value_; }
  const VARIANT& operator*() const { return value_; }

 private:
  VARIANT value_;
};

// Joins the multi-threaded apartment when the thread has none; a thread in another apartment stays in it.
class ThreadComScope {
 public:
  ThreadComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ThreadComScope() {
    // S_FALSE means the thread had already joined, and that call must be balanced too.
    // RPC_E_CHANGED_MODE added nothing, so uninitializing then would undo someone else's call.
    if (result_ == S_OK || result_ == S_FALSE) {
      CoUninitialize();
    }
  }
  ThreadComScope(const ThreadComScope&) = delete;
  ThreadComScope& operator=(const ThreadComScope&) = delete;

  // The failure that leaves the thread without COM; S_OK otherwise.
  HRESULT Failure() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE ? S_OK : result_; }

 private:
  HRESULT result_;
};

const char16_t* KindClass(int32_t kind) {
  switch (kind) {
    case kSecurityCenterAntiSpyware:
      return u"AntiSpywareProduct";
    case kSecurityCenterAntiVirus:
      return u"AntiVirusProduct";
    case kSecurityCenterFirewall:
      return u"FirewallProduct";
    default:
      return nullptr;
  }
}

int32_t ReadProductState(IWbemClassObject& object) {
  ClearedVariant value;
  // A failed read and a value of another type both end as -1, so an unknown state does not stop
  // the enumeration.
  return SUCCEEDED(object.Get(u"productState", 0, &value, nullptr, nullptr)) && (*value).vt == VT_I4 ? (*value).lVal
                                                                                                     : -1;
}

// 0 with the record filled; otherwise the code that ends the enumeration.
int32_t ReadProduct(IWbemClassObject& object, SecurityCenterProduct& product) {
  // The result is ignored here and for the paths and the version below: these texts are optional
  // and simply stay empty. The display name and the instance identifier are required.
  ReadWmiStringProperty(object, u"companyName", product.companyName);
  if (const int32_t read = ReadWmiStringProperty(object, u"displayName", product.displayName); read != 0) {
    return read;
  }
  std::u16string instanceGuid;
  if (const int32_t read = ReadWmiStringProperty(object, u"instanceGuid", instanceGuid); read != 0) {
    return read;
  }
  // The identifier must be in the braced text form of a GUID; anything else ends the enumeration
  // with the parser's error.
  if (const HRESULT parsed = IIDFromString(instanceGuid.c_str(), &product.instanceGuid); FAILED(parsed)) {
    return parsed;
  }
  ReadWmiStringProperty(object, u"pathToSignedProductExe", product.pathToSignedProductExe);
  ReadWmiStringProperty(object, u"pathToSignedReportingExe", product.pathToSignedReportingExe);
  ReadWmiStringProperty(object, u"versionNumber", product.versionNumber);
  product.productState = ReadProductState(object);
  return 0;
}

int32_t QueryNamespace(IWbemLocator& locator, LPCWSTR name, std::list<SecurityCenterProduct>& products) {
  const SystemString resource(name);
  if (resource.Get() == nullptr) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  ComPtr<IWbemServices> services;
  if (const HRESULT connected =
          locator.ConnectServer(resource.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put());
      FAILED(connected)) {
    return connected;
  }
  // Of the three kinds only the anti-virus products are asked for.
  return EnumerateSecurityCenterProducts(*services.Get(), kSecurityCenterAntiVirus, products);
}

}  // namespace

int32_t QuerySecurityCenterProducts(std::list<SecurityCenterProduct>& products) {
  // Declared before the locator so that it is destroyed after it: interface pointers have to be
  // released before the thread leaves COM.
  const ThreadComScope com;
  if (FAILED(com.Failure())) {
    return com.Failure();
  }
  ComPtr<IWbemLocator> locator;
  if (const HRESULT created = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                               IID_IWbemLocator, locator.PutVoid());
      FAILED(created)) {
    return created;
  }
  for (const char16_t* name : kNamespaces) {
    if (const int32_t queried = QueryNamespace(*locator.Get(), name, products); queried != 0) {
      return queried;
    }
  }
  return 0;
}

int32_t EnumerateSecurityCenterProducts(IWbemServices& services, int32_t kind,
                                        std::list<SecurityCenterProduct>& products) {
  // The low byte of GetVersion is the major version: Windows XP's 5.1 has the low word 0x0105,
  // which gives 5.
  if (kind == kSecurityCenterAntiSpyware && (GetVersion() & 0xFF) == kWindowsXpMajorVersion) {
    return 0;
  }
  const char16_t* className = KindClass(kind);
  if (className == nullptr) {
    return ERROR_NOT_SUPPORTED;
  }
  const SystemString filter(className);
  if (filter.Get() == nullptr) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  ComPtr<IEnumWbemClassObject> instances;
  // A forward-only enumerator lets WMI drop instances already handed out; it cannot be rewound,
  // and one pass is all the loop makes.
  if (const HRESULT created =
          services.CreateInstanceEnum(filter.Get(), WBEM_FLAG_FORWARD_ONLY, nullptr, instances.Put());
      FAILED(created)) {
    return created;
  }
  for (;;) {
    // Declared inside the loop so each round starts with an empty pointer and the previous object
    // is released.
    ComPtr<IWbemClassObject> object;
    ULONG returned = 0;
    const HRESULT next = instances->Next(WBEM_INFINITE, 1, object.Put(), &returned);
    // One object is asked for without a time limit, so this pair of answers means the end of the
    // list and is success, though the code differs from S_OK.
    if (next == WBEM_S_FALSE && returned == 0) {
      return 0;
    }
    if (next != S_OK) {
      return next;
    }
    SecurityCenterProduct product;
    product.kind = kind;
    if (const int32_t read = ReadProduct(*object.Get(), product); read != 0) {
      return read;
    }
    // Reached only with a complete record, so a product that failed to read does not appear in the
    // list.
    products.push_back(std::move(product));
  }
}

int32_t ReadWmiStringProperty(IWbemClassObject& object, LPCWSTR name, std::u16string& text) {
  ClearedVariant value;
  if (const HRESULT read = object.Get(name, 0, &value, nullptr, nullptr); FAILED(read)) {
    return read;
  }
  if ((*value).vt != VT_BSTR) {
    return kNotText;
  }
  const std::u16string_view read = com::BstrView((*value).bstrVal);
  // Copies the characters while the variant still owns them; a value of 300 characters keeps its
  // first 256, and the cut is not reported.
  text.assign(read.substr(0, kMaxPropertyLength));
  return 0;
}
