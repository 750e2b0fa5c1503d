// The machine's WMI as a program enumerating a class sees it: namespaces, classes and instances from the
// prefix, typed property values and embedded objects, the errors of a missing namespace, class or property, and
// the record of what was asked.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "com/Wbem.h"
#include "machine/TemporaryPrefix.h"

namespace {

using com::ComPtr;

// Runs WMI queries against a machine described by a JSON file in a temporary prefix, or by
// built-in defaults when no file is written. A test writes the file if it needs one, connects to a
// namespace through the shared locator, then collects a class's instances and reads their
// properties. COM must be initialized before the locator is created, and the file is written
// before connecting. The record of calls is shared state outside the fixture, so SetUp empties it.
class WmiTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    com::ClearWmiCalls();
    ASSERT_EQ(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IWbemLocator,
                               locator_.PutVoid()),
              S_OK);
  }
  void TearDown() override {
    // Released before CoUninitialize, as the member would otherwise outlive COM on this thread.
    locator_ = {};
    CoUninitialize();
  }

  void WriteMachine(const std::string& json) {
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(prefix_.Root() / com::kWmiMachineFile, std::ios::binary) << json;
  }

  HRESULT Connect(std::u16string_view name, ComPtr<IWbemServices>& services) {
    const com::Bstr resource(name);
    return locator_->ConnectServer(resource.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put());
  }

  // The instances' objects; the enumeration's last answer in `end`.
  static std::vector<ComPtr<IWbemClassObject>> Instances(IWbemServices& services, std::u16string_view className,
                                                         HRESULT& end) {
    const com::Bstr filter(className);
    ComPtr<IEnumWbemClassObject> enumerator;
    std::vector<ComPtr<IWbemClassObject>> objects;
    // If this fails, the loop is skipped and the caller finds the error in end.
    end = services.CreateInstanceEnum(filter.Get(), WBEM_FLAG_FORWARD_ONLY, nullptr, enumerator.Put());
    while (SUCCEEDED(end) && enumerator) {
      IWbemClassObject* object = nullptr;
      ULONG returned = 0;
      end = enumerator->Next(WBEM_INFINITE, 1, &object, &returned);
      // The end of the list is WBEM_S_FALSE, which counts as success, so the loop condition alone
      // would not stop; a count of zero does.
      if (returned == 0) {
        break;
      }
      // Next hands over a reference, which Adopt takes without adding another.
      objects.push_back(ComPtr<IWbemClassObject>::Adopt(object));
    }
    return objects;
  }

  machine::TemporaryPrefix prefix_;
  ComPtr<IWbemLocator> locator_;
};

TEST_F(WmiTest, AFreshMachineHasBothSecurityCentreNamespacesWithNoProduct) {
  for (std::u16string_view name : {u"\\\\.\\root\\SecurityCenter", u"\\\\.\\root\\SecurityCenter2"}) {
    ComPtr<IWbemServices> services;
    ASSERT_EQ(Connect(name, services), WBEM_S_NO_ERROR);
    // Starts as a failure so that the expected answer can only come from the enumeration.
    HRESULT end = E_FAIL;
    EXPECT_TRUE(Instances(*services.Get(), u"AntiVirusProduct", end).empty());
    // The class exists but is empty, which differs from the WBEM_E_INVALID_CLASS of an unknown
    // class.
    EXPECT_EQ(end, WBEM_S_FALSE);
  }
  ComPtr<IWbemServices> services;
  EXPECT_EQ(Connect(u"\\\\.\\root\\NoSuchNamespace", services), WBEM_E_INVALID_NAMESPACE);
  EXPECT_FALSE(services);
  // Names are recorded as the caller wrote them, and the failed connection is listed too.
  EXPECT_EQ(com::WmiCalls(), (std::vector<std::u16string>{
                                 u"ConnectServer \\\\.\\root\\SecurityCenter",
                                 u"CreateInstanceEnum \\\\.\\root\\SecurityCenter AntiVirusProduct",
                                 u"ConnectServer \\\\.\\root\\SecurityCenter2",
                                 u"CreateInstanceEnum \\\\.\\root\\SecurityCenter2 AntiVirusProduct",
                                 u"ConnectServer \\\\.\\root\\NoSuchNamespace",
                             }));
}

TEST_F(WmiTest, InstancesComeInOrderWithTypedPropertiesAndNamesIgnoreCase) {
  // The layout is namespace, then class, then an array of instances. The namespace key has no
  // machine prefix, while the connection below uses one and a different case. productState is a
  // number in A and text in B, so the variant type follows each value.
  WriteMachine(R"({"namespaces": {"root\\SecurityCenter2": {"AntiVirusProduct": [
      {"displayName": "A", "productState": 266240, "companyName": null, "owner": {"name": "O"}},
      {"displayName": "B", "productState": "on"}]}}})");
  ComPtr<IWbemServices> services;
  ASSERT_EQ(Connect(u"\\\\.\\ROOT\\securitycenter2", services), WBEM_S_NO_ERROR);
  HRESULT end = E_FAIL;
  const std::vector<ComPtr<IWbemClassObject>> objects = Instances(*services.Get(), u"antivirusproduct", end);
  // An assertion, because the lines below index both objects.
  ASSERT_EQ(objects.size(), 2U);
  EXPECT_EQ(end, WBEM_S_FALSE);

  VARIANT value;
  VariantInit(&value);
  ASSERT_EQ(objects[0]->Get(u"DisplayName", 0, &value, nullptr, nullptr), WBEM_S_NO_ERROR);
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(com::BstrView(value.bstrVal), u"A");
  // Frees the string before the variant is reused. The number and the null further down own
  // nothing, so no clear follows them.
  VariantClear(&value);
  ASSERT_EQ(objects[0]->Get(u"productState", 0, &value, nullptr, nullptr), WBEM_S_NO_ERROR);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 266240);
  ASSERT_EQ(objects[0]->Get(u"companyName", 0, &value, nullptr, nullptr), WBEM_S_NO_ERROR);
  EXPECT_EQ(value.vt, VT_NULL);
  ASSERT_EQ(objects[0]->Get(u"owner", 0, &value, nullptr, nullptr), WBEM_S_NO_ERROR);
  ASSERT_EQ(value.vt, VT_UNKNOWN);
  // Holds its own reference, so the embedded object survives the clearing of the variant it came
  // from.
  ComPtr<IWbemClassObject> owner;
  ASSERT_EQ(value.punkVal->QueryInterface(IID_IWbemClassObject, owner.PutVoid()), S_OK);
  VariantClear(&value);
  ASSERT_EQ(owner->Get(u"Name", 0, &value, nullptr, nullptr), WBEM_S_NO_ERROR);
  EXPECT_EQ(com::BstrView(value.bstrVal), u"O");
  VariantClear(&value);
  // A property that is absent is an error, unlike companyName, which is present with a null value
  // and succeeds as VT_NULL.
  EXPECT_EQ(objects[0]->Get(u"versionNumber", 0, &value, nullptr, nullptr), WBEM_E_NOT_FOUND);
  ASSERT_EQ(objects[1]->Get(u"productState", 0, &value, nullptr, nullptr), WBEM_S_NO_ERROR);
  EXPECT_EQ(value.vt, VT_BSTR);
  VariantClear(&value);

  EXPECT_TRUE(Instances(*services.Get(), u"FirewallProduct", end).empty());
  EXPECT_EQ(end, WBEM_E_INVALID_CLASS);
  EXPECT_EQ(Connect(u"\\\\.\\root\\SecurityCenter", services), WBEM_E_INVALID_NAMESPACE)
      << "the file replaces the fresh machine's namespaces";
}

TEST_F(WmiTest, TheLocatorNeedsComOnTheThread) {
  // Undoes the initialization made in SetUp, leaving the thread without COM.
  CoUninitialize();
  ComPtr<IWbemLocator> locator;
  EXPECT_EQ(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.PutVoid()),
            CO_E_NOTINITIALIZED);
  // Restores the balance, since TearDown uninitializes once more.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
}

}  // namespace
