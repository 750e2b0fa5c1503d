// Changes of the firewall's rule set (applications made, deleted and moved between groups, groups made, renamed
// and deleted) and the lists of applications by kind. The rule set lives as long as the engine runs: SaveRules
// is only journaled, so a test reads the order of changes and saves there.

#include <string>

#include "CallText.h"
#include "SimulatedAppInfoList.h"
#include "SimulatedEngine.h"
#include "SimulatedFirewall.h"
#include "SimulatedRuleObjects.h"
#include "com/Guid.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// The GUID starts zeroed so that it has a defined value before CoCreateGuid fills it in.
GUID NewGuid() {
  GUID guid{};
  CoCreateGuid(&guid);
  return guid;
}

// The group comes first and the application second, with one space between them. Adding and
// removing both use this text, so the two journal entries for the same pair carry identical
// arguments.
std::string MemberText(const GUID& group, const GUID& application) {
  return RuleGuidText(group) + " " + RuleGuidText(application);
}

}  // namespace

// Call returns a status, so the new object leaves the lambda through the captured pointer, which
// stays null unless the lambda gets that far. The description goes into the call text and nowhere
// else. The application joins no group here; that takes a later AddAppToGroup with its GUID.
Zfw::CZfwApplication* SimulatedFirewall::CreateApplication(LPCWSTR name, LPCWSTR description) {
  Zfw::CZfwApplication* created = nullptr;
  engine_.Call("Firewall::CreateApplication", CallText(name) + " " + CallText(description), [&]() -> DWORD {
    RuleApplication rule;
    rule.guid = NewGuid();
    // A string cannot be built from a null pointer, so a null name becomes an empty one.
    rule.name = name != nullptr ? name : u"";
    const std::lock_guard lock(rulesMutex_);
    // The rule set is told the GUID alone; the rule with its name moves into the returned object
    // on the next line. Without this note the rule set would have had no word of the application
    // from this method.
    Rules().NoteCreated(rule.guid);
    created = new SimulatedApplication(std::move(rule));
    return ERROR_SUCCESS;
  });
  return created;
}

// The status of the rule set's removal is handed back through Call, so the caller and the engine
// see the same result. The group and member changes below work the same way.
DWORD SimulatedFirewall::DeleteApplication(const GUID& application) {
  return engine_.Call("Firewall::DeleteApplication", RuleGuidText(application), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    return Rules().RemoveApplication(application);
  });
}

Zfw::CZfwAppGroup* SimulatedFirewall::CreateAppGroup(LPCWSTR name, LPCWSTR description) {
  Zfw::CZfwAppGroup* created = nullptr;
  engine_.Call("Firewall::CreateAppGroup", CallText(name) + " " + CallText(description), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    // Unlike a new application, a new group enters the rule set at once, and the returned object
    // is built from what AddGroup gives back. It also receives this firewall, so the lock must
    // cover both steps to keep the group from changing between them.
    created = new SimulatedAppGroup(*this, Rules().AddGroup(NewGuid(), name != nullptr ? name : u""));
    return ERROR_SUCCESS;
  });
  return created;
}

DWORD SimulatedFirewall::DeleteAppGroup(const GUID& group) {
  return engine_.Call("Firewall::DeleteAppGroup", RuleGuidText(group), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    return Rules().RemoveGroup(group);
  });
}

DWORD SimulatedFirewall::AddAppToGroup(const GUID& group, const GUID& application) {
  return engine_.Call("Firewall::AddAppToGroup", MemberText(group, application), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    return Rules().AddMember(group, application);
  });
}

DWORD SimulatedFirewall::RemoveAppFromGroup(const GUID& group, const GUID& application) {
  return engine_.Call("Firewall::RemoveAppFromGroup", MemberText(group, application), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    return Rules().RemoveMember(group, application);
  });
}

// No lock is taken because no rule is touched, and the result is ERROR_SUCCESS whatever the rules
// hold.
DWORD SimulatedFirewall::SaveRules() {
  return engine_.Call("Firewall::SaveRules", "", [] { return DWORD{ERROR_SUCCESS}; });
}

// The call is entered under the name of the group's own setter, so a test looks for
// AppGroup::SetName and not for a Firewall call.
DWORD SimulatedFirewall::RenameAppGroup(const GUID& group, const std::u16string& name) {
  return engine_.Call("AppGroup::SetName", RuleGuidText(group) + " " + CallText(name.c_str()), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    return Rules().RenameGroup(group, name);
  });
}

// This count does not go through Call, so it adds no entry of its own. An unknown group gives 0,
// the same as a group without applications. The pointer from FindGroup is used while the lock is
// still held.
DWORD SimulatedFirewall::NumberOfApps(const GUID& group) {
  const std::lock_guard lock(rulesMutex_);
  const RuleGroup* found = Rules().FindGroup(group);
  return found != nullptr ? static_cast<DWORD>(found->applications.size()) : 0;
}

// The three list getters share this path and differ in the operation name and the kind. The flags
// are passed on as call text and do not filter the entries.
Zfw::CZfwAppInfoList* SimulatedFirewall::OpenAppList(const char* operation, AppListKind kind, DWORD flags) {
  Zfw::CZfwAppInfoList* opened = nullptr;
  engine_.Call(operation, std::to_string(flags), [&]() -> DWORD {
    const std::lock_guard lock(rulesMutex_);
    const AppInfoLists::Entries& entries = AppLists().List(kind);
    // A list that is not there ends in ERROR_NOT_FOUND for Call, but the getter's caller sees
    // nothing except a null pointer, since the status is dropped here.
    if (!entries) {
      return ERROR_NOT_FOUND;
    }
    opened = new SimulatedAppInfoList(engine_, *entries);
    return ERROR_SUCCESS;
  });
  return opened;
}

Zfw::CZfwAppInfoList* SimulatedFirewall::GetBlockedApplications(DWORD flags) {
  return OpenAppList("Firewall::GetBlockedApplications", AppListKind::Blocked, flags);
}

Zfw::CZfwAppInfoList* SimulatedFirewall::GetAllowedApplications(DWORD flags) {
  return OpenAppList("Firewall::GetAllowedApplications", AppListKind::Allowed, flags);
}

// This getter serves the Cleanup kind, not the blocked and allowed lists combined.
Zfw::CZfwAppInfoList* SimulatedFirewall::GetApplicationList(DWORD flags) {
  return OpenAppList("Firewall::GetApplicationList", AppListKind::Cleanup, flags);
}

DWORD SimulatedFirewall::ChangeApplicationLists(const std::string& step, const std::string& description) {
  return engine_.Call("ApplicationLists:" + step, description, [&]() -> DWORD {
    const std::optional<AppListKind> kind = AppInfoLists::KindOfStep(step);
    AppInfoLists::Entries entries;
    // An unknown step is rejected before its text is parsed. Parsing fills a local value, so a bad
    // description leaves the current list as it was, and the lock is not needed until the finished
    // list is swapped in.
    if (!kind || !AppInfoLists::ReadList(description, entries)) {
      return ERROR_INVALID_PARAMETER;
    }
    const std::lock_guard lock(rulesMutex_);
    AppLists().Replace(*kind, std::move(entries));
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
