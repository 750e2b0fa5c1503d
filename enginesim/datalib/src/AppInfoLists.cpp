/*
 * Turns JSON text into the firewall's application lists, either all of them at once or a single
 * one for a change step. Read and ReadList both parse the text and hand each list to ReadEntries,
 * which takes its elements through ReadEntry and ReadText. Reading is all or nothing: one element
 * that does not fit makes the whole call fail.
 */
#include "AppInfoLists.h"

#include "com/Guid.h"
#include "crt/Utf.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim {
namespace {

// The order must follow AppListKind, because Read fills lists_ by the same index that List and
// Replace get from the enumerator.
constexpr const char* kListNames[] = {"blocked", "allowed", "cleanup"};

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

// Only the guid is required. A field that is absent or null keeps its default, and one of the
// wrong type refuses the entry.
std::optional<AppInfoEntry> ReadEntry(const Json::Value& object) {
  if (!object.isObject() || !object["guid"].isString()) {
    return std::nullopt;
  }
  const std::optional<GUID> guid = com::ParseGuid(std::string_view(object["guid"].asString()));
  const Json::Value& pathType = object["pathType"];
  const Json::Value& unreadable = object["unreadable"];
  AppInfoEntry entry;
  if (!guid || !ReadText(object, "path", entry.path) || !ReadText(object, "icon", entry.iconFile) ||
      !ReadText(object, "text3", entry.text3) || !(pathType.isNull() || pathType.isInt()) ||
      !(unreadable.isNull() || unreadable.isBool())) {
    return std::nullopt;
  }
  entry.guid = *guid;
  entry.pathType = static_cast<_EAppPathType>(pathType.isInt() ? pathType.asInt() : 0);
  entry.unreadable = unreadable.isBool() && unreadable.asBool();
  return entry;
}

bool ReadEntries(const Json::Value& value, AppInfoLists::Entries& entries) {
  if (value.isNull()) {
    entries.reset();
    return true;
  }
  if (!value.isArray()) {
    return false;
  }
  std::vector<AppInfoEntry> read;
  for (const Json::Value& object : value) {
    std::optional<AppInfoEntry> entry = ReadEntry(object);
    if (!entry) {
      return false;
    }
    read.push_back(std::move(*entry));
  }
  // Assigned only after the last element has been read, so a failure leaves the caller's list as
  // it was. An empty array ends here as an empty list, which is not the same as the null that
  // resets it.
  entries = std::move(read);
  return true;
}

}  // namespace

std::optional<AppInfoLists> AppInfoLists::Read(std::string_view description) {
  const std::optional<Json::Value> root = outsidejson::ParseOutsideJson(description);
  if (!root || !root->isObject()) {
    return std::nullopt;
  }
  AppInfoLists lists;
  for (size_t index = 0; index < lists.lists_.size(); ++index) {
    if (!ReadEntries((*root)[kListNames[index]], lists.lists_[index])) {
      return std::nullopt;
    }
  }
  return lists;
}

bool AppInfoLists::ReadList(std::string_view description, Entries& entries) {
  const std::optional<Json::Value> root = outsidejson::ParseOutsideJson(description);
  if (!root) {
    return false;
  }
  // A scenario step carries its arguments as an array: the list is then its one element.
  const bool wrapped = root->isArray() && root->size() == 1 && ((*root)[0].isArray() || (*root)[0].isNull());
  // [[a, b]] gives the entries a and b and [null] gives no list, while [{...}] is itself the list,
  // with one entry.
  return ReadEntries(wrapped ? (*root)[0] : *root, entries);
}

std::optional<AppListKind> AppInfoLists::KindOfStep(std::string_view step) {
  if (step == kSetBlockedApplicationsStep) {
    return AppListKind::Blocked;
  }
  if (step == kSetAllowedApplicationsStep) {
    return AppListKind::Allowed;
  }
  if (step == kSetCleanupApplicationsStep) {
    return AppListKind::Cleanup;
  }
  return std::nullopt;
}

}  // namespace enginesim
