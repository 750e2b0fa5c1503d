/*
 * Finds class factories by CLSID and creates objects through them. ClassRegistration objects add
 * entries to one process-wide, mutex-guarded table for as long as they live, and may also write an
 * InprocServer32 key to the registry. CoCreateInstance and CoGetClassObject share FactoryFor,
 * which needs COM initialized on the calling thread and searches that table before the built-in
 * system classes.
 */
#include "com/ClassRegistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "WmiEvents.h"
#include "WmiObjects.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "com/Wbem.h"
#include "crt/ErrorCodes.h"
#include "registry/Registry.h"

namespace {

struct RegisteredClass {
  CLSID clsid;
  uint64_t id;
  IClassFactory* factory;
};

struct ClassTable {
  std::mutex lock;
  std::vector<RegisteredClass> classes;
  uint64_t nextId = 1;
};

ClassTable& Classes() {
  static ClassTable table;
  return table;
}

// The classes every Windows machine has, unless a registration stands in front of them.
com::ComPtr<IClassFactory> SystemClassFactory(REFCLSID clsid) {
  static const auto locator = com::ComPtr<IClassFactory>::Adopt(com::wmi::MakeLocatorFactory());
  static const auto apartment = com::ComPtr<IClassFactory>::Adopt(com::wmi::MakeUnsecuredApartmentFactory());
  if (clsid == CLSID_WbemLocator) {
    return locator;
  }
  return clsid == CLSID_UnsecuredApartment ? apartment : com::ComPtr<IClassFactory>();
}

// The search runs from the newest entry back, so a later registration of a CLSID hides earlier
// ones until it is destroyed.
com::ComPtr<IClassFactory> FindFactory(REFCLSID clsid) {
  ClassTable& table = Classes();
  std::lock_guard guard(table.lock);
  const auto found = std::find_if(table.classes.rbegin(), table.classes.rend(),
                                  [&](const RegisteredClass& entry) { return entry.clsid == clsid; });
  if (found == table.classes.rend()) {
    return SystemClassFactory(clsid);
  }
  // The reference is taken while the lock is held; otherwise another thread could unregister and
  // release the factory between the search and AddRef.
  found->factory->AddRef();
  return com::ComPtr<IClassFactory>::Adopt(found->factory);
}

std::u16string ClassKey(REFCLSID clsid) { return u"CLSID\\" + com::GuidToString(clsid); }

bool WriteServerFile(REFCLSID clsid, const std::u16string& serverFile) {
  HKEY key = nullptr;
  const std::u16string path = ClassKey(clsid) + u"\\InprocServer32";
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // A REG_SZ size is in bytes and includes the terminating zero: 5 characters give (5 + 1) * 2 =
  // 12.
  const auto bytes = static_cast<DWORD>((serverFile.size() + 1) * sizeof(char16_t));
  const LSTATUS written =
      RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(serverFile.c_str()), bytes);
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}

void RemoveServerFile(REFCLSID clsid) {
  const std::u16string path = ClassKey(clsid);
  // The subkey goes first because RegDeleteKeyW does not delete a key that still has subkeys.
  RegDeleteKeyW(HKEY_CLASSES_ROOT, (path + u"\\InprocServer32").c_str());
  RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
}

HRESULT FactoryFor(REFCLSID clsid, LPVOID* object, com::ComPtr<IClassFactory>& factory) {
  if (!object) {
    return E_POINTER;
  }
  *object = nullptr;
  if (!com::IsComInitialized()) {
    return CO_E_NOTINITIALIZED;
  }
  factory = FindFactory(clsid);
  return factory ? S_OK : REGDB_E_CLASSNOTREG;
}

}  // namespace

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD, REFIID iid, LPVOID* object) {
  com::ComPtr<IClassFactory> factory;
  const HRESULT found = FactoryFor(clsid, object, factory);
  if (FAILED(found)) {
    return found;
  }
  return factory->CreateInstance(outer, iid, object);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, LPVOID, REFIID iid, LPVOID* object) {
  com::ComPtr<IClassFactory> factory;
  const HRESULT found = FactoryFor(clsid, object, factory);
  if (FAILED(found)) {
    return found;
  }
  // The factory itself is the answer here; the caller gets its own reference and the local ComPtr
  // drops the one from the lookup.
  return factory->QueryInterface(iid, object);
}

namespace com {

ClassRegistration::ClassRegistration(REFCLSID clsid, IClassFactory* factory, std::u16string serverFile)
    : clsid_(clsid) {
  factory->AddRef();
  {
    ClassTable& table = Classes();
    std::lock_guard guard(table.lock);
    id_ = table.nextId++;
    table.classes.push_back({clsid, id_, factory});
  }
  if (!serverFile.empty()) {
    // Only a successful write is remembered, so the destructor leaves the registry alone when this
    // registration wrote nothing.
    serverWritten_ = WriteServerFile(clsid, serverFile);
  }
}

ClassRegistration::~ClassRegistration() {
  if (serverWritten_) {
    RemoveServerFile(clsid_);
  }
  IClassFactory* factory = nullptr;
  {
    ClassTable& table = Classes();
    std::lock_guard guard(table.lock);
    // The match is by id, not CLSID, because several live registrations may share a CLSID.
    const auto found = std::find_if(table.classes.begin(), table.classes.end(),
                                    [&](const RegisteredClass& entry) { return entry.id == id_; });
    factory = found->factory;
    table.classes.erase(found);
  }
  // Release comes after the lock is given up, because it may destroy the factory, and code run
  // from there could need the same non-recursive mutex.
  factory->Release();
}

}  // namespace com
