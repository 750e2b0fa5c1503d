/*
 * Copies texts into an application's own rule, where they stay local to the object, but passes a
 * group's new name to the firewall by the group's GUID.
 */
#include "SimulatedRuleObjects.h"

#include "SimulatedFirewall.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// Null becomes empty text, since a string cannot be built from a null pointer.
std::u16string TextOf(LPCWSTR text) { return text != nullptr ? text : u""; }

}  // namespace

void SimulatedApplication::SetName(LPCWSTR name, LPCWSTR /*description*/) { rule_.name = TextOf(name); }

void SimulatedApplication::SetSimpleRulePosition(eFW_SimpleRule rule, eFW_CatchAllRule catchAll, LPCWSTR localPorts,
                                                 LPCWSTR remotePorts) {
  rule_.rule = rule;
  rule_.catchAll = catchAll;
  rule_.localPorts = TextOf(localPorts);
  rule_.remotePorts = TextOf(remotePorts);
}

void SimulatedApplication::SetModulePathName(LPCWSTR path) { rule_.path = TextOf(path); }

void SimulatedAppGroup::SetName(LPCWSTR name, LPCWSTR /*description*/) {
  // The local name follows only a rename the firewall accepted, so Name() never shows a refused
  // one.
  if (firewall_.RenameAppGroup(guid_, TextOf(name)) == ERROR_SUCCESS) {
    name_ = TextOf(name);
  }
}

DWORD SimulatedAppGroup::GetNumberOfApps() const { return firewall_.NumberOfApps(guid_); }

}  // namespace enginesim
