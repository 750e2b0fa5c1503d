/*
 * Reads the firewall's rule description into groups and applications and keeps the two consistent
 * while they are edited. Groups refer to applications by GUID only, so removing an application
 * also has to clear it from the groups. A new application goes through two stages: NoteCreated
 * remembers its GUID, and the first Store moves it into the known applications. Reading is all or
 * nothing, with the helpers passing a failure up to Read.
 */
#include "RuleSet.h"

#include <algorithm>
#include <cstdio>

#include "com/Guid.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim {
namespace {

// A missing field reads as null, which is no string, and so fails like a malformed GUID.
std::optional<GUID> ReadGuid(const Json::Value& value) {
  return value.isString() ? com::ParseGuid(std::string_view(value.asString())) : std::nullopt;
}

// A missing field keeps `text`; a field of another kind does not read.
bool ReadText(const Json::Value& object, const char* name, std::u16string& text) {
  // The const lookup gives a null value for an absent name and adds nothing to the object, so an
  // explicit null counts as missing too.
  const Json::Value& value = object[name];
  if (value.isNull()) {
    return true;
  }
  if (!value.isString()) {
    return false;
  }
  text = crt::Utf8ToUtf16(value.asString());
  return true;
}

// Follows the same rule as ReadText: null keeps the number, and a value that is no integer fails.
template <typename Enum>
bool ReadEnum(const Json::Value& object, const char* name, Enum& number) {
  const Json::Value& value = object[name];
  if (value.isNull()) {
    return true;
  }
  if (!value.isInt()) {
    return false;
  }
  number = static_cast<Enum>(value.asInt());
  return true;
}

std::optional<RuleApplication> ReadApplication(const Json::Value& object) {
  // This comes before the lookups by name, which JsonCpp permits only on an object or null.
  if (!object.isObject()) {
    return std::nullopt;
  }
  // The GUID is the one field that has to be there; the others fall back to the defaults of
  // RuleApplication.
  const std::optional<GUID> guid = ReadGuid(object["guid"]);
  RuleApplication application;
  if (!guid || !ReadText(object, "name", application.name) || !ReadText(object, "path", application.path) ||
      !ReadEnum(object, "rule", application.rule) || !ReadEnum(object, "catchAll", application.catchAll) ||
      !ReadText(object, "localPorts", application.localPorts) ||
      !ReadText(object, "remotePorts", application.remotePorts)) {
    return std::nullopt;
  }
  application.guid = *guid;
  return application;
}

std::optional<RuleGroup> ReadGroup(const Json::Value& object) {
  if (!object.isObject()) {
    return std::nullopt;
  }
  const std::optional<GUID> guid = ReadGuid(object["guid"]);
  RuleGroup group;
  const Json::Value& members = object["applications"];
  const Json::Value& undeletable = object["undeletable"];
  if (!guid || !ReadText(object, "name", group.name) || !(members.isNull() || members.isArray()) ||
      !(undeletable.isNull() || undeletable.isBool())) {
    return std::nullopt;
  }
  group.guid = *guid;
  group.undeletable = undeletable.isBool() && undeletable.asBool();
  // Null has no elements, so a group without "applications" simply starts empty.
  for (const Json::Value& member : members) {
    const std::optional<GUID> application = ReadGuid(member);
    if (!application) {
      // One malformed member fails the whole group, and with it the whole description.
      return std::nullopt;
    }
    group.applications.push_back(*application);
  }
  return group;
}

}  // namespace

std::optional<RuleSet> RuleSet::Read(std::string_view description) {
  const std::optional<Json::Value> root = outsidejson::ParseOutsideJson(description);
  // Both arrays are required, though either may be empty. The object check has to stay in front of
  // the lookups.
  if (!root || !root->isObject() || !(*root)["groups"].isArray() || !(*root)["applications"].isArray()) {
    return std::nullopt;
  }
  RuleSet set;
  for (const Json::Value& object : (*root)["groups"]) {
    std::optional<RuleGroup> group = ReadGroup(object);
    if (!group) {
      return std::nullopt;
    }
    set.groups_.push_back(std::move(*group));
  }
  for (const Json::Value& object : (*root)["applications"]) {
    std::optional<RuleApplication> application = ReadApplication(object);
    if (!application) {
      return std::nullopt;
    }
    set.applications_.push_back(std::move(*application));
  }
  return set;
}

// The pointer leads into the vector, so adding or removing a group can leave it dangling;
// FindApplication has the same limit for applications.
const RuleGroup* RuleSet::FindGroup(const GUID& guid) const {
  const auto found = std::ranges::find(groups_, guid, &RuleGroup::guid);
  return found != groups_.end() ? &*found : nullptr;
}

const RuleApplication* RuleSet::FindApplication(const GUID& guid) const {
  const auto found = std::ranges::find(applications_, guid, &RuleApplication::guid);
  return found != applications_.end() ? &*found : nullptr;
}

// Looks among the known applications first, where the path is not compared, so a known rule can
// change its path freely. Only a created application has to bring a path that no other one has.
DWORD RuleSet::Store(const RuleApplication& application) {
  const auto found = std::ranges::find(applications_, application.guid, &RuleApplication::guid);
  if (found != applications_.end()) {
    *found = application;
    return ERROR_SUCCESS;
  }
  const auto created = std::ranges::find(created_, application.guid);
  if (created == created_.end()) {
    return ERROR_NOT_FOUND;
  }
  // The refusal comes before the erase, so the GUID stays noted and Store can be tried again with
  // another path.
  if (KnowsPath(application.path)) {
    return ERROR_ALREADY_EXISTS;
  }
  // From here on the GUID is a known application, and a later Store replaces its rule.
  created_.erase(created);
  applications_.push_back(application);
  return ERROR_SUCCESS;
}

// Until it is stored, FindApplication does not know the GUID, so AddMember answers 1168 for it.
void RuleSet::NoteCreated(const GUID& application) { created_.push_back(application); }

DWORD RuleSet::RemoveApplication(const GUID& application) {
  if (std::erase_if(applications_, [&](const RuleApplication& known) { return known.guid == application; }) == 0) {
    return ERROR_NOT_FOUND;
  }
  // Without this the groups would keep GUIDs that FindApplication can no longer resolve.
  for (RuleGroup& group : groups_) {
    std::erase(group.applications, application);
  }
  return ERROR_SUCCESS;
}

// The reference is good only until the groups next change, because the vector may move its
// elements.
RuleGroup& RuleSet::AddGroup(const GUID& guid, std::u16string name) {
  RuleGroup& group = groups_.emplace_back();
  group.guid = guid;
  group.name = std::move(name);
  return group;
}

DWORD RuleSet::RemoveGroup(const GUID& group) {
  const auto found = std::ranges::find(groups_, group, &RuleGroup::guid);
  if (found == groups_.end()) {
    return ERROR_NOT_FOUND;
  }
  if (found->undeletable) {
    return ERROR_ACCESS_DENIED;
  }
  // Only the group goes; its members stay known applications and keep their places in other
  // groups.
  groups_.erase(found);
  return ERROR_SUCCESS;
}

DWORD RuleSet::RenameGroup(const GUID& group, std::u16string name) {
  RuleGroup* found = Group(group);
  if (found == nullptr) {
    return ERROR_NOT_FOUND;
  }
  found->name = std::move(name);
  return ERROR_SUCCESS;
}

DWORD RuleSet::AddMember(const GUID& group, const GUID& application) {
  RuleGroup* found = Group(group);
  // The application has to be stored already. This is checked before the membership, so an unknown
  // GUID answers 1168 and not 183.
  if (found == nullptr || FindApplication(application) == nullptr) {
    return ERROR_NOT_FOUND;
  }
  if (std::ranges::find(found->applications, application) != found->applications.end()) {
    return ERROR_ALREADY_EXISTS;
  }
  found->applications.push_back(application);
  return ERROR_SUCCESS;
}

DWORD RuleSet::RemoveMember(const GUID& group, const GUID& application) {
  RuleGroup* found = Group(group);
  // The null check comes first and guards the erase. An unknown group and an application that is
  // no member give the same answer.
  return found != nullptr && std::erase(found->applications, application) != 0 ? ERROR_SUCCESS : ERROR_NOT_FOUND;
}

// The counterpart of FindGroup for changes inside the class; callers outside get groups only as
// const, apart from the one AddGroup returns.
RuleGroup* RuleSet::Group(const GUID& guid) {
  const auto found = std::ranges::find(groups_, guid, &RuleGroup::guid);
  return found != groups_.end() ? &*found : nullptr;
}

// An empty path matches nothing, so several applications without a path can be stored. Case is
// ignored for ASCII letters only: "C:\App.exe" equals "c:\app.exe".
bool RuleSet::KnowsPath(const std::u16string& path) const {
  return std::ranges::any_of(applications_, [&](const RuleApplication& known) {
    return !path.empty() && crt::EqualsIgnoreAsciiCase(known.path, path);
  });
}

std::string RuleGuidText(const GUID& guid) {
  // 32 digits, 4 dashes and 2 braces make 38 characters, 39 with the terminator.
  char text[40];
  // The first two bytes of Data4 form the fourth block and the other six the last one.
  std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return text;
}

}  // namespace enginesim
