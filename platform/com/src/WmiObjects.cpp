/*
 * Serves WMI objects from JSON values. Locator's ConnectServer looks up a namespace and gives its
 * classes to a Services; CreateInstanceEnum there gives a class's array to an Enumerator, whose
 * Next wraps the elements in ClassObject. The objects hold their own JSON, so they do not depend
 * on the one that made them. Services also passes event subscriptions on to the functions of
 * WmiEvents.h, and requests are logged through RecordCall.
 */
#include "WmiObjects.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WmiEvents.h"
#include "WmiMachine.h"
#include "com/ClassFactory.h"
#include "com/ComObject.h"
#include "com/Wbem.h"
#include "crt/CaseFold.h"
#include "crt/Utf.h"

namespace com::wmi {
namespace {

// Codes for Get's `type` argument. They pair with what Fill stores: CIM_STRING with VT_BSTR,
// CIM_SINT32 with VT_I4, CIM_OBJECT with VT_UNKNOWN and CIM_EMPTY with VT_NULL.
constexpr CIMTYPE CIM_EMPTY = 0;
constexpr CIMTYPE CIM_SINT32 = 3;
constexpr CIMTYPE CIM_STRING = 8;
constexpr CIMTYPE CIM_OBJECT = 13;

// A null BSTR reads as empty text, which the callers below then refuse with their own error codes.
std::u16string Text(const BSTR text) { return text != nullptr ? std::u16string(BstrView(text)) : std::u16string(); }

class ClassObject final : public ComObject<IWbemClassObject> {
 public:
  explicit ClassObject(Json::Value instance) : instance_(std::move(instance)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    return iid == IID_IUnknown || iid == IID_IWbemClassObject ? Give<IWbemClassObject>(this, object)
                                                              : NoInterface(object);
  }

  // `value`, `type` and `flavor` may be null. `value` is initialised and not cleared, so it must
  // not own anything on entry.
  HRESULT Get(LPCWSTR name, LONG, VARIANT* value, CIMTYPE* type, LONG* flavor) override {
    if (name == nullptr) {
      return WBEM_E_INVALID_PARAMETER;
    }
    const Json::Value* property = FindMember(instance_, crt::Utf16ToUtf8(name));
    if (property == nullptr) {
      return WBEM_E_NOT_FOUND;
    }
    if (value != nullptr) {
      VariantInit(value);
      Fill(*property, *value);
    }
    // Tests in the same order as Fill, so the CIM type agrees with the VARIANT. 3000000000 does
    // not fit a 32-bit int and gives CIM_EMPTY with VT_NULL.
    if (type != nullptr) {
      *type = property->isString()   ? CIM_STRING
              : property->isInt()    ? CIM_SINT32
              : property->isObject() ? CIM_OBJECT
                                     : CIM_EMPTY;
    }
    if (flavor != nullptr) {
      *flavor = 0;
    }
    return WBEM_S_NO_ERROR;
  }

 private:
  static void Fill(const Json::Value& property, VARIANT& value) {
    if (property.isString()) {
      value.vt = VT_BSTR;
      value.bstrVal = AllocBstr(crt::Utf8ToUtf16(property.asString()));
    } else if (property.isInt()) {
      value.vt = VT_I4;
      value.lVal = property.asInt();
    } else if (property.isObject()) {
      value.vt = VT_UNKNOWN;
      // The new object's reference passes to the VARIANT, and the caller gives it back with
      // VariantClear.
      value.punkVal = new ClassObject(property);
    } else {
      value.vt = VT_NULL;
    }
  }

  Json::Value instance_;
};

class Enumerator final : public ComObject<IEnumWbemClassObject> {
 public:
  explicit Enumerator(Json::Value instances) : instances_(std::move(instances)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    return iid == IID_IUnknown || iid == IID_IEnumWbemClassObject ? Give<IEnumWbemClassObject>(this, object)
                                                                  : NoInterface(object);
  }

  // Does not wait, whatever timeout is given. With three instances left, a count of 5 returns
  // three and WBEM_S_FALSE; a count of 3 returns WBEM_S_NO_ERROR, and the next call finds none and
  // gives WBEM_S_FALSE. `objects` needs room for `count` pointers.
  HRESULT Next(LONG, ULONG count, IWbemClassObject** objects, ULONG* returned) override {
    if (objects == nullptr || returned == nullptr) {
      return WBEM_E_INVALID_PARAMETER;
    }
    *returned = 0;
    while (*returned < count && next_ < instances_.size()) {
      objects[(*returned)++] = new ClassObject(instances_[next_++]);
    }
    return *returned == count ? WBEM_S_NO_ERROR : WBEM_S_FALSE;
  }

 private:
  Json::Value instances_;
  Json::ArrayIndex next_ = 0;
};

class Services final : public ComObject<IWbemServices> {
 public:
  // `name` goes into the log as it was given to ConnectServer. `classes` stays fixed from here on;
  // a changed machine file shows after a new connection.
  Services(std::u16string name, Json::Value classes) : name_(std::move(name)), classes_(std::move(classes)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    return iid == IID_IUnknown || iid == IID_IWbemServices ? Give<IWbemServices>(this, object) : NoInterface(object);
  }

  HRESULT CreateInstanceEnum(const BSTR filter, LONG, IWbemContext*, IEnumWbemClassObject** enumerator) override {
    if (enumerator == nullptr) {
      return WBEM_E_INVALID_PARAMETER;
    }
    *enumerator = nullptr;
    const std::u16string className = Text(filter);
    // Logged before the checks, so a request for an unknown class is logged too. A class listed
    // with an empty array is valid and enumerates nothing.
    RecordCall(u"CreateInstanceEnum " + name_ + u" " + className);
    const Json::Value* instances = FindMember(classes_, crt::Utf16ToUtf8(className));
    if (className.empty() || instances == nullptr || !instances->isArray()) {
      return WBEM_E_INVALID_CLASS;
    }
    *enumerator = new Enumerator(*instances);
    return WBEM_S_NO_ERROR;
  }

  HRESULT ExecNotificationQueryAsync(const BSTR language, const BSTR query, LONG, IWbemContext*,
                                     IWbemObjectSink* sink) override {
    if (sink == nullptr) {
      return WBEM_E_INVALID_PARAMETER;
    }
    // An injected failure returns before the log entry, so that attempt is not logged; a wrong
    // language or query is.
    if (const HRESULT failure = InjectedFailure(WmiStep::kNotificationQuery); FAILED(failure)) {
      return failure;
    }
    RecordCall(u"ExecNotificationQueryAsync " + name_ + u" " + Text(query));
    if (crt::CompareIgnoreAsciiCase(crt::Utf16ToUtf8(Text(language)), "WQL") != 0) {
      return WBEM_E_INVALID_QUERY_TYPE;
    }
    const std::optional<uint32_t> interval = ParseProcessCreationQuery(Text(query));
    if (!interval) {
      return WBEM_E_INVALID_QUERY;
    }
    SubscribeProcessCreation(sink, *interval);
    return WBEM_S_NO_ERROR;
  }

  // Subscriptions belong to the process and not to this connection, so a sink subscribed through
  // another Services is found as well.
  HRESULT CancelAsyncCall(IWbemObjectSink* sink) override {
    if (sink == nullptr) {
      return WBEM_E_INVALID_PARAMETER;
    }
    RecordCall(u"CancelAsyncCall " + name_);
    return CancelProcessCreation(sink);
  }

 private:
  std::u16string name_;
  Json::Value classes_;
};

class Locator final : public ComObject<IWbemLocator> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    return iid == IID_IUnknown || iid == IID_IWbemLocator ? Give<IWbemLocator>(this, object) : NoInterface(object);
  }

  // The unnamed arguments are ignored. A null or empty resource is logged and then refused as an
  // invalid namespace.
  HRESULT ConnectServer(const BSTR resource, const BSTR, const BSTR, const BSTR, LONG, const BSTR, IWbemContext*,
                        IWbemServices** services) override {
    if (services == nullptr) {
      return WBEM_E_INVALID_PARAMETER;
    }
    *services = nullptr;
    const std::u16string name = Text(resource);
    if (const HRESULT failure = InjectedFailure(WmiStep::kConnectServer); FAILED(failure)) {
      return failure;
    }
    RecordCall(u"ConnectServer " + name);
    std::optional<Json::Value> classes = ReadNamespace(name);
    if (name.empty() || !classes) {
      return WBEM_E_INVALID_NAMESPACE;
    }
    *services = new Services(name, std::move(*classes));
    return WBEM_S_NO_ERROR;
  }
};

}  // namespace

IClassFactory* MakeLocatorFactory() { return ClassFactory<Locator>::Make(); }

IWbemClassObject* MakeClassObject(Json::Value instance) { return new ClassObject(std::move(instance)); }

}  // namespace com::wmi
