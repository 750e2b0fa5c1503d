#pragma once

// The rule objects the simulated firewall hands out: an application is a copy of its rule that
// StoreApplication takes back; a group reads its members and takes a new name through the firewall at once.

#include <string>

#include "RuleSet.h"
#include "engine/interfaces/ZfwApplication.h"

namespace enginesim {

class SimulatedFirewall;

class SimulatedApplication final : public Zfw::CZfwApplication {
 public:
  explicit SimulatedApplication(RuleApplication rule) : rule_(std::move(rule)) {}
  LPCWSTR Name() const override { return rule_.name.c_str(); }
  GUID Guid() const override { return rule_.guid; }
  void SetName(LPCWSTR name, LPCWSTR description) override;
  LPCWSTR GetModulePathName() const override { return rule_.path.c_str(); }
  eFW_SimpleRule GetSimpleRulePosition() const override { return rule_.rule; }
  eFW_CatchAllRule GetCatchAllAnswer() const override { return rule_.catchAll; }
  LPCWSTR GetLocalPortSpec() const override { return rule_.localPorts.c_str(); }
  LPCWSTR GetRemotePortSpec() const override { return rule_.remotePorts.c_str(); }
  void SetSimpleRulePosition(eFW_SimpleRule rule, eFW_CatchAllRule catchAll, LPCWSTR localPorts,
                             LPCWSTR remotePorts) override;
  void SetModulePathName(LPCWSTR path) override;

 private:
  RuleApplication rule_;
};

class SimulatedAppGroup final : public Zfw::CZfwAppGroup {
 public:
  SimulatedAppGroup(SimulatedFirewall& firewall, const RuleGroup& group)
      : firewall_(firewall), guid_(group.guid), name_(group.name) {}
  LPCWSTR Name() const override { return name_.c_str(); }
  GUID Guid() const override { return guid_; }
  void SetName(LPCWSTR name, LPCWSTR description) override;
  DWORD GetNumberOfApps() const override;

 private:
  SimulatedFirewall& firewall_;
  GUID guid_;
  std::u16string name_;
};

}  // namespace enginesim
