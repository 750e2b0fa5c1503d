// Creation answers from the registered factories only, needs COM on the thread, and a registration
// undoes itself: factory, objects and registry entry leave nothing behind.

#include "com/ClassRegistry.h"

#include <gtest/gtest.h>

#include "CountedObject.h"
#include "com/ClassFactory.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

constexpr CLSID kClass = com::GuidLiteral("0B9F4C1E-5A7D-4E21-9C3B-7D5E2A1F0C44");

class ClassRegistryTest : public testing::Test {
 protected:
  // Expecting S_OK and not S_FALSE also shows that the test before left this thread without COM.
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override {
    CoUninitialize();
    // The locals of the test body are gone by now, but the fixture's members are not. The count
    // therefore shows that neither the registration nor the still living factory keeps an object.
    EXPECT_EQ(comtest::CountedObject::alive, 0);
  }

  // Tells whether the key of the class itself exists, not just the server key below it. The handle
  // is only a probe and is closed at once.
  static bool ServerKeyExists() {
    HKEY key = nullptr;
    const std::u16string path = u"CLSID\\" + com::GuidToString(kClass);
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }

  // Members are built in this order and destroyed in reverse, so the prefix is there before the
  // factory and outlasts it. Adopt takes over the reference that Make returns without adding
  // another.
  machine::TemporaryPrefix prefix_;
  com::ComPtr<IClassFactory> factory_ =
      com::ComPtr<IClassFactory>::Adopt(com::ClassFactory<comtest::CountedObject>::Make());
};

TEST_F(ClassRegistryTest, NothingRegisteredIsClassNotRegistered) {
  com::ComPtr<IDispatch> object;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IDispatch, object.PutVoid()), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(object);
  EXPECT_EQ(CoGetClassObject(kClass, CLSCTX_ALL, nullptr, IID_IClassFactory, object.PutVoid()), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistryTest, WithoutComOnTheThreadNothingIsCreated) {
  com::ClassRegistration registration(kClass, factory_.Get());
  // The class stays registered, so the missing initialisation is the only reason left for the
  // creation to fail.
  CoUninitialize();
  com::ComPtr<IDispatch> object;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IDispatch, object.PutVoid()), CO_E_NOTINITIALIZED);
  // Starts COM again so that the CoUninitialize in TearDown has a call to match.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
}

TEST_F(ClassRegistryTest, RegisteredClassIsCreatedAndAsksForItsInterface) {
  com::ClassRegistration registration(kClass, factory_.Get());
  com::ComPtr<IDispatch> object;
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.PutVoid()), S_OK);
  EXPECT_EQ(comtest::CountedObject::alive, 1);

  com::ComPtr<IClassFactory> classObject;
  ASSERT_EQ(CoGetClassObject(kClass, CLSCTX_ALL, nullptr, IID_IClassFactory, classObject.PutVoid()), S_OK);
  // The class object is the registered factory itself, not a copy or a wrapper.
  EXPECT_EQ(classObject.Get(), factory_.Get());

  com::ComPtr<IEnumVARIANT> missing;
  // CountedObject does not know this interface, so its QueryInterface refuses. An instance made on
  // the way must be released again, which the count in TearDown would reveal.
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IEnumVARIANT, missing.PutVoid()), E_NOINTERFACE);
  // A non-null outer object asks for aggregation, which the factory refuses whatever the
  // interface.
  EXPECT_EQ(CoCreateInstance(kClass, object.Get(), CLSCTX_ALL, IID_IDispatch, missing.PutVoid()),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IDispatch, nullptr), E_POINTER);
}

TEST_F(ClassRegistryTest, InjectedFailureIsTheCreationsAnswer) {
  com::ClassRegistration registration(kClass, factory_.Get());
  // The cast holds because the fixture made factory_ as exactly this ClassFactory type.
  static_cast<com::ClassFactory<comtest::CountedObject>*>(factory_.Get())->SetFailure(E_ACCESSDENIED);
  com::ComPtr<IDispatch> object;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IDispatch, object.PutVoid()), E_ACCESSDENIED);
}

TEST_F(ClassRegistryTest, ScopedRegistrationLeavesNothingBehind) {
  {
    // The third argument also writes a server path to the registry. The registrations without it
    // in the other tests serve creation from memory alone.
    com::ClassRegistration registration(kClass, factory_.Get(), u"C:\\Windows\\System32\\Server.ocx");
    ASSERT_TRUE(registration.ServerWritten());
    HKEY key = nullptr;
    const std::u16string path = u"CLSID\\" + com::GuidToString(kClass) + u"\\InprocServer32";
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    WCHAR server[MAX_PATH] = {};
    // The size is counted in bytes, not characters. The null value name below reads the key's
    // default value, where the server path is stored.
    DWORD size = sizeof server;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(server), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::u16string(server), u"C:\\Windows\\System32\\Server.ocx");
  }
  // The whole key of the class must go with the registration, not only InprocServer32, and
  // creation must fail again as if nothing had been registered.
  EXPECT_FALSE(ServerKeyExists());
  com::ComPtr<IDispatch> object;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IDispatch, object.PutVoid()), REGDB_E_CLASSNOTREG);
}

TEST_F(ClassRegistryTest, LaterRegistrationAnswersUntilItGoes) {
  com::ClassRegistration first(kClass, factory_.Get());
  auto second = com::ComPtr<IClassFactory>::Adopt(com::ClassFactory<comtest::CountedObject>::Make());
  {
    // A second registration of the same class hides the first without replacing it. While it
    // lives, lookups give the second factory; when the block ends, the first one answers again.
    com::ClassRegistration registration(kClass, second.Get());
    com::ComPtr<IClassFactory> answered;
    ASSERT_EQ(CoGetClassObject(kClass, CLSCTX_ALL, nullptr, IID_IClassFactory, answered.PutVoid()), S_OK);
    EXPECT_EQ(answered.Get(), second.Get());
  }
  com::ComPtr<IClassFactory> answered;
  ASSERT_EQ(CoGetClassObject(kClass, CLSCTX_ALL, nullptr, IID_IClassFactory, answered.PutVoid()), S_OK);
  EXPECT_EQ(answered.Get(), factory_.Get());
}

}  // namespace
