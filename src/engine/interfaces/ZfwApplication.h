#pragma once

// The firewall's rule objects as its client library hands them out: applications with the module path and the
// simple rule the firewall applies to them, and the groups the rules page sorts them into. The firewall owns
// them; whoever opened one gives it back with IZemroFirewall::ReleaseApplication or ReleaseAppGroup.

#include <cstdint>

#include "crt/WinTypes.h"

// The protection level of an application rule, 1..6 from the most open to the strictest; 7 once the user
// confirmed the application's own packet rules.
enum eFW_SimpleRule : int32_t { eFW_SimpleRule_PacketRules = 7 };

// The answer for connections no level rule covers, 1..6; 6 follows the firewall's current mode.
enum eFW_CatchAllRule : int32_t { eFW_CatchAll_FollowMode = 6 };

namespace Zfw {

class CZfwNamedObject {
 public:
  virtual ~CZfwNamedObject() = default;
  // Never null.
  virtual LPCWSTR Name() const = 0;
  virtual GUID Guid() const = 0;
  // `description` may be null: the object keeps none.
  virtual void SetName(LPCWSTR name, LPCWSTR description) = 0;
};

class CZfwApplication : public CZfwNamedObject {
 public:
  // Never null; empty when the firewall has no path for it.
  virtual LPCWSTR GetModulePathName() const = 0;
  virtual eFW_SimpleRule GetSimpleRulePosition() const = 0;
  virtual eFW_CatchAllRule GetCatchAllAnswer() const = 0;
  // Never null; empty for every port.
  virtual LPCWSTR GetLocalPortSpec() const = 0;
  virtual LPCWSTR GetRemotePortSpec() const = 0;
  // Changes the opened object only; IZemroFirewall::StoreApplication hands the change to the firewall.
  virtual void SetSimpleRulePosition(eFW_SimpleRule rule, eFW_CatchAllRule catchAll, LPCWSTR localPorts,
                                     LPCWSTR remotePorts) = 0;
  // As SetSimpleRulePosition, on the opened object only until IZemroFirewall::StoreApplication.
  virtual void SetModulePathName(LPCWSTR path) = 0;
};

// SetName on an opened group renames the firewall's group at once; IZemroFirewall::SaveRules keeps it.
class CZfwAppGroup : public CZfwNamedObject {
 public:
  // The members as the firewall holds them now, also after changes made while the group is open.
  virtual DWORD GetNumberOfApps() const = 0;
};

}  // namespace Zfw
