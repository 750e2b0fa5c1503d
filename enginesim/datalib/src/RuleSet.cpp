#include "RuleSet.h"

#include <algorithm>
#include <cstdio>

#include "com/Guid.h"
#include "crt/Utf.h"
#include "suite/json/OutsideJson.h"

namespace enginesim {
namespace {

std::optional<GUID> ReadGuid(const Json::Value& value) {
  return value.isString() ? com::ParseGuid(std::string_view(value.asString())) : std::nullopt;
}

// A missing field keeps `text`; a field of another kind does not read.
bool ReadText(const Json::Value& object, const char* name, std::u16string& text) {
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
  if (!object.isObject()) {
    return std::nullopt;
  }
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
  if (!guid || !ReadText(object, "name", group.name) || !(members.isNull() || members.isArray())) {
    return std::nullopt;
  }
  group.guid = *guid;
  for (const Json::Value& member : members) {
    const std::optional<GUID> application = ReadGuid(member);
    if (!application) {
      return std::nullopt;
    }
    group.applications.push_back(*application);
  }
  return group;
}

}  // namespace

std::optional<RuleSet> RuleSet::Read(std::string_view description) {
  const std::optional<Json::Value> root = suite::json::ParseOutsideJson(description);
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

const RuleGroup* RuleSet::FindGroup(const GUID& guid) const {
  const auto found = std::ranges::find(groups_, guid, &RuleGroup::guid);
  return found != groups_.end() ? &*found : nullptr;
}

const RuleApplication* RuleSet::FindApplication(const GUID& guid) const {
  const auto found = std::ranges::find(applications_, guid, &RuleApplication::guid);
  return found != applications_.end() ? &*found : nullptr;
}

bool RuleSet::Store(const RuleApplication& application) {
  const auto found = std::ranges::find(applications_, application.guid, &RuleApplication::guid);
  if (found == applications_.end()) {
    return false;
  }
  *found = application;
  return true;
}

std::string RuleGuidText(const GUID& guid) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return text;
}

}  // namespace enginesim
