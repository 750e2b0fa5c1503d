// The firewall's application rules: the groups and applications of the prefix's seed file (rules.json beside
// the engine's stores), changed by StoreApplication for as long as the engine runs. An application outside the
// rule set is still known when the firewall's settings hold its module path under "Applications" by the GUID's
// text, as the rule-applied toaster opens it; its name is that path and its rule the set's default.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "CallText.h"
#include "EngineStore.h"
#include "SimulatedEngine.h"
#include "SimulatedFirewall.h"
#include "StoreLocation.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

class SimulatedApplication final : public Zfw::CZfwApplication {
 public:
  explicit SimulatedApplication(RuleApplication rule) : rule_(std::move(rule)) {}
  LPCWSTR Name() const override { return rule_.name.c_str(); }
  GUID Guid() const override { return rule_.guid; }
  LPCWSTR GetModulePathName() const override { return rule_.path.c_str(); }
  eFW_SimpleRule GetSimpleRulePosition() const override { return rule_.rule; }
  eFW_CatchAllRule GetCatchAllAnswer() const override { return rule_.catchAll; }
  LPCWSTR GetLocalPortSpec() const override { return rule_.localPorts.c_str(); }
  LPCWSTR GetRemotePortSpec() const override { return rule_.remotePorts.c_str(); }
  void SetSimpleRulePosition(eFW_SimpleRule rule, eFW_CatchAllRule catchAll, LPCWSTR localPorts,
                             LPCWSTR remotePorts) override {
    rule_.rule = rule;
    rule_.catchAll = catchAll;
    rule_.localPorts = localPorts != nullptr ? localPorts : u"";
    rule_.remotePorts = remotePorts != nullptr ? remotePorts : u"";
  }

 private:
  RuleApplication rule_;
};

class SimulatedAppGroup final : public Zfw::CZfwAppGroup {
 public:
  explicit SimulatedAppGroup(const RuleGroup& group)
      : guid_(group.guid), name_(group.name), count_(static_cast<DWORD>(group.applications.size())) {}
  LPCWSTR Name() const override { return name_.c_str(); }
  GUID Guid() const override { return guid_; }
  DWORD GetNumberOfApps() const override { return count_; }

 private:
  GUID guid_;
  std::u16string name_;
  DWORD count_;
};

std::string SeedText() {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  if (!folder) {
    return {};
  }
  std::ifstream file(*folder / kSeedRulesFileName, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The rule as the opened object carries it, changed or not.
RuleApplication RuleOf(const Zfw::CZfwApplication& application) {
  return {application.Guid(),
          application.Name(),
          application.GetModulePathName(),
          application.GetSimpleRulePosition(),
          application.GetCatchAllAnswer(),
          application.GetLocalPortSpec(),
          application.GetRemotePortSpec()};
}

std::string RuleText(const RuleApplication& rule) {
  return RuleGuidText(rule.guid) + " rule=" + std::to_string(rule.rule) + " catchAll=" + std::to_string(rule.catchAll) +
         " local=" + CallText(rule.localPorts.c_str()) + " remote=" + CallText(rule.remotePorts.c_str());
}

// Copies the first GUIDs into the caller's array; 122 when it has too little room for all of them.
DWORD CopyGuids(const std::vector<GUID>& from, GUID* guids, DWORD count) {
  if (guids == nullptr && count != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  const size_t copied = std::min<size_t>(from.size(), count);
  std::copy_n(from.begin(), copied, guids);
  return copied < from.size() ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS;
}

}  // namespace

RuleSet& SimulatedFirewall::Rules() {
  std::call_once(rulesSeeded_, [this] { rules_ = RuleSet::Read(SeedText()).value_or(RuleSet{}); });
  return rules_;
}

Zfw::CZfwApplication* SimulatedFirewall::OpenApplication(DWORD word1, DWORD word2, DWORD word3, DWORD word4) {
  const DWORD words[] = {word1, word2, word3, word4};
  GUID guid;
  std::memcpy(&guid, words, sizeof guid);
  Zfw::CZfwApplication* opened = nullptr;
  engine_.Call("Firewall::OpenApplication", RuleGuidText(guid), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    if (const RuleApplication* known = Rules().FindApplication(guid)) {
      opened = new SimulatedApplication(*known);
      return ERROR_SUCCESS;
    }
    std::string path;
    const DWORD read = ReadSetting(engine_, "zemrocfg://Firewall/Applications/" + RuleGuidText(guid), path);
    if (read != ERROR_SUCCESS) {
      return read;
    }
    RuleApplication outside;
    outside.guid = guid;
    outside.name = crt::Utf8ToUtf16(path);
    outside.path = outside.name;
    opened = new SimulatedApplication(std::move(outside));
    return ERROR_SUCCESS;
  });
  return opened;
}

void SimulatedFirewall::ReleaseApplication(Zfw::CZfwApplication* application) {
  engine_.Call("Firewall::ReleaseApplication", application != nullptr ? CallText(application->Name()) : "(null)",
               [application]() -> DWORD {
                 delete application;
                 return ERROR_SUCCESS;
               });
}

DWORD SimulatedFirewall::GetAppGroupCount(DWORD* count) {
  return engine_.Call("Firewall::GetAppGroupCount", "", [&]() -> DWORD {
    if (count == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    const std::lock_guard lock(rulesMutex_);
    *count = static_cast<DWORD>(Rules().Groups().size());
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedFirewall::GetAppGroupGuids(GUID* guids, DWORD count) {
  return engine_.Call("Firewall::GetAppGroupGuids", std::to_string(count), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    std::vector<GUID> all;
    for (const RuleGroup& group : Rules().Groups()) {
      all.push_back(group.guid);
    }
    return CopyGuids(all, guids, count);
  });
}

Zfw::CZfwAppGroup* SimulatedFirewall::OpenAppGroup(const GUID& guid) {
  Zfw::CZfwAppGroup* opened = nullptr;
  engine_.Call("Firewall::OpenAppGroup", RuleGuidText(guid), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    const RuleGroup* group = Rules().FindGroup(guid);
    if (group == nullptr) {
      return ERROR_NOT_FOUND;
    }
    opened = new SimulatedAppGroup(*group);
    return ERROR_SUCCESS;
  });
  return opened;
}

void SimulatedFirewall::ReleaseAppGroup(Zfw::CZfwAppGroup* group) {
  engine_.Call("Firewall::ReleaseAppGroup", group != nullptr ? CallText(group->Name()) : "(null)", [group]() -> DWORD {
    delete group;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedFirewall::GetGroupAppGuids(const GUID& group, GUID* guids, DWORD count) {
  return engine_.Call("Firewall::GetGroupAppGuids", RuleGuidText(group) + " " + std::to_string(count), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    const RuleGroup* found = Rules().FindGroup(group);
    return found != nullptr ? CopyGuids(found->applications, guids, count) : DWORD{ERROR_NOT_FOUND};
  });
}

DWORD SimulatedFirewall::StoreApplication(Zfw::CZfwApplication* application) {
  if (application == nullptr) {
    return engine_.Call("Firewall::StoreApplication", "(null)", [] { return DWORD{ERROR_INVALID_PARAMETER}; });
  }
  const RuleApplication rule = RuleOf(*application);
  return engine_.Call("Firewall::StoreApplication", RuleText(rule), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    return Rules().Store(rule) ? ERROR_SUCCESS : ERROR_NOT_FOUND;
  });
}

}  // namespace enginesim
