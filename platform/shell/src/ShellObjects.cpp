/*
 * Creates the factories and registrations of three COM classes and holds them together for a
 * ShellObjects, with a way to give the taskbar list's factory a failure code.
 */
#include "shell/ShellObjects.h"

#include "AppVisibility.h"
#include "ShellLink.h"
#include "TaskbarList.h"
#include "com/ClassFactory.h"
#include "com/ComPtr.h"

namespace shell {

template <typename Object>
struct RegisteredClass {
  explicit RegisteredClass(REFCLSID clsid)
      : factory(com::ComPtr<IClassFactory>::Adopt(com::ClassFactory<Object>::Make())),
        registration(clsid, factory.Get()) {}

  // The cast holds because the constructor stores exactly this factory type.
  com::ClassFactory<Object>& Factory() { return *static_cast<com::ClassFactory<Object>*>(factory.Get()); }

  // Must stay declared before `registration`, whose constructor uses it; it is also destroyed
  // after it.
  com::ComPtr<IClassFactory> factory;
  com::ClassRegistration registration;
};

struct ShellObjects::Registrations {
  RegisteredClass<TaskbarList> taskbarList{CLSID_TaskbarList};
  RegisteredClass<AppVisibility> appVisibility{CLSID_AppVisibility};
  RegisteredClass<ShellLink> shellLink{CLSID_ShellLink};
};

ShellObjects::ShellObjects() : registrations_(std::make_unique<Registrations>()) {}

ShellObjects::~ShellObjects() = default;

void ShellObjects::FailTaskbarListCreation(HRESULT failure) {
  registrations_->taskbarList.Factory().SetFailure(failure);
}

}  // namespace shell
