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
#include "SimulatedRuleObjects.h"
#include "StoreLocation.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

// Gives the whole seed file as text, read in binary so its bytes arrive unchanged. No store
// folder, or a file that does not open, gives an empty text, which the callers pass to their
// readers like any other.
std::string SeedText(const char* fileName) {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  if (!folder) {
    return {};
  }
  std::ifstream file(*folder / fileName, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The rule as the opened object carries it, changed or not.
RuleApplication RuleOf(const Zfw::CZfwApplication& application) {
  // The values fill RuleApplication by position, so this order has to follow the order of its
  // fields.
  return {application.Guid(),
          application.Name(),
          application.GetModulePathName(),
          application.GetSimpleRulePosition(),
          application.GetCatchAllAnswer(),
          application.GetLocalPortSpec(),
          application.GetRemotePortSpec()};
}

// The journal's text for a stored rule: the GUID, both answers and both port specifications. Name
// and path are left out, so a change of those alone does not show in the journal.
std::string RuleText(const RuleApplication& rule) {
  return RuleGuidText(rule.guid) + " rule=" + std::to_string(rule.rule) + " catchAll=" + std::to_string(rule.catchAll) +
         " local=" + CallText(rule.localPorts.c_str()) + " remote=" + CallText(rule.remotePorts.c_str());
}

// Copies the first GUIDs into the caller's array; 122 when it has too little room for all of them.
DWORD CopyGuids(const std::vector<GUID>& from, GUID* guids, DWORD count) {
  // A null array is accepted with a count of 0, where nothing is written. With three GUIDs, a
  // count of 2 copies two and answers 122, while a count of 5 copies three, answers success and
  // leaves the last two places as they were.
  if (guids == nullptr && count != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  const size_t copied = std::min<size_t>(from.size(), count);
  std::copy_n(from.begin(), copied, guids);
  return copied < from.size() ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS;
}

}  // namespace

RuleSet& SimulatedFirewall::Rules() {
  // A seed that does not read gives an empty rule set rather than an error. The file is read once
  // per firewall object, so later edits to it go unnoticed, and rules changed since are not
  // overwritten by it.
  std::call_once(rulesSeeded_, [this] { rules_ = RuleSet::Read(SeedText(kSeedRulesFileName)).value_or(RuleSet{}); });
  return rules_;
}

AppInfoLists& SimulatedFirewall::AppLists() {
  // Has its own flag, apart from the rules' one, so using the rules does not load the lists, nor
  // the other way round.
  std::call_once(appListsSeeded_,
                 [this] { appLists_ = AppInfoLists::Read(SeedText(kSeedAppListsFileName)).value_or(AppInfoLists{}); });
  return appLists_;
}

// Looks in the rule set first and falls back to the settings only for a GUID not found there, so a
// listed application keeps its own rule even if the settings also name it. The result goes out
// through a captured pointer because Call returns only a status; it stays null on a failed lookup
// or an injected status. The caller gives the object back through ReleaseApplication.
Zfw::CZfwApplication* SimulatedFirewall::OpenApplication(DWORD word1, DWORD word2, DWORD word3, DWORD word4) {
  const DWORD words[] = {word1, word2, word3, word4};
  GUID guid;
  // The four words are the GUID's 16 bytes in memory order, so they are copied as they lie and not
  // put together field by field.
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
    // The read's own status goes to the journal; the caller sees only the null pointer.
    if (read != ERROR_SUCCESS) {
      return read;
    }
    // The fields not set here keep RuleApplication's defaults, which give the application its
    // rule.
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
  // The name is read while the arguments are built, before the body deletes the object. Null is
  // journaled as such, and deleting it does nothing.
  engine_.Call("Firewall::ReleaseApplication", application != nullptr ? CallText(application->Name()) : "(null)",
               [application]() -> DWORD {
                 delete application;
                 return ERROR_SUCCESS;
               });
}

// Gives the size the array for GetAppGroupGuids needs. The lock is released between the two calls,
// so the number of groups can change; the second call then answers 122 if the array has become too
// small.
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

// The group gets this firewall as well as its own data, because it asks the firewall for renaming
// and for its number of applications. The firewall has to outlive it. An unknown GUID gives null.
Zfw::CZfwAppGroup* SimulatedFirewall::OpenAppGroup(const GUID& guid) {
  Zfw::CZfwAppGroup* opened = nullptr;
  engine_.Call("Firewall::OpenAppGroup", RuleGuidText(guid), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    const RuleGroup* group = Rules().FindGroup(guid);
    if (group == nullptr) {
      return ERROR_NOT_FOUND;
    }
    opened = new SimulatedAppGroup(*this, *group);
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
    // An unknown group answers not found, whereas a known group without applications answers
    // success and copies nothing.
    return found != nullptr ? CopyGuids(found->applications, guids, count) : DWORD{ERROR_NOT_FOUND};
  });
}

DWORD SimulatedFirewall::StoreApplication(Zfw::CZfwApplication* application) {
  // Handled apart because building the rule reads the object; the refused call is still journaled.
  if (application == nullptr) {
    return engine_.Call("Firewall::StoreApplication", "(null)", [] { return DWORD{ERROR_INVALID_PARAMETER}; });
  }
  // The values are taken from the object once, before the call, so the journal shows the very rule
  // that is stored. The lock covers only the store itself.
  const RuleApplication rule = RuleOf(*application);
  return engine_.Call("Firewall::StoreApplication", RuleText(rule), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    return Rules().Store(rule);
  });
}

}  // namespace enginesim
