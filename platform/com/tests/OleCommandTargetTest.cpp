// A class a test registers is created in-process as a command target and hears the commands sent to it.

#include "com/OleCommandTarget.h"

#include <vector>

#include <gtest/gtest.h>

#include "com/ClassFactory.h"
#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"

namespace {

constexpr CLSID kServiceClass = com::GuidLiteral("5C1D7A2E-0B3F-4E8A-9D61-2F4A7C9E1B35");

// The object is made by the factory and seen only through its interface, so it records commands in
// this shared list. The list outlives the object and must be cleared before a test uses it.
std::vector<DWORD>& HeardCommands() {
  static std::vector<DWORD> commands;
  return commands;
}

class ServiceObject final : public com::ComObject<IOleCommandTarget> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IOleCommandTarget) {
      return Give<IOleCommandTarget>(this, object);
    }
    return NoInterface(object);
  }
  HRESULT QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override { return OLECMDERR_E_NOTSUPPORTED; }
  HRESULT Exec(const GUID* group, DWORD command, DWORD, VARIANT*, VARIANT*) override {
    // The null check comes first because the group is dereferenced next. Refused commands return
    // before the list is touched, so it holds accepted ones only.
    if (group == nullptr || *group != CGID_ShellServiceObject) {
      return OLECMDERR_E_UNKNOWNGROUP;
    }
    HeardCommands().push_back(command);
    return S_OK;
  }
};

TEST(OleCommandTarget, ARegisteredClassIsCreatedInProcessAndTakesCommands) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  HeardCommands().clear();
  {
    // The block lets the target, the registration and the factory go, in that order, before
    // CoUninitialize ends COM on the thread.
    auto factory = com::ComPtr<IClassFactory>::Adopt(com::ClassFactory<ServiceObject>::Make());
    com::ClassRegistration registration(kServiceClass, factory.Get());
    com::ComPtr<IOleCommandTarget> target;
    ASSERT_EQ(CoCreateInstance(kServiceClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                               IID_IOleCommandTarget, target.PutVoid()),
              S_OK);
    EXPECT_EQ(target->Exec(&CGID_ShellServiceObject, SSOCMDID_OPEN, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), S_OK);
    // Any identifier other than the expected group would do here. The close command must be
    // missing from the list checked below.
    EXPECT_EQ(target->Exec(&IID_IUnknown, SSOCMDID_CLOSE, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr),
              OLECMDERR_E_UNKNOWNGROUP);
  }
  EXPECT_EQ(HeardCommands(), std::vector<DWORD>{SSOCMDID_OPEN});
  CoUninitialize();
}

}  // namespace
