#pragma once

// The simulated firewall's lists of applications by kind (blocked, allowed, offered for clean-up), as the prefix's
// seed file gives them and tests or scenarios replace them between the program's reads.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interfaces/ZfwAppInfoList.h"

namespace enginesim {

struct AppInfoEntry {
  GUID guid{};
  _EAppPathType pathType{};
  std::u16string path;
  std::u16string iconFile;
  std::u16string text3;
  // The firewall cannot read the entry: Get answers false for it.
  bool unreadable = false;
};

enum class AppListKind { Blocked, Allowed, Cleanup };

// Beside the engine's stores: the lists the firewall starts with, as AppInfoLists::Read takes them.
inline constexpr const char* kSeedAppListsFileName = "applists.json";
// The change steps of tests and scenarios, each replacing one list.
inline constexpr const char* kSetBlockedApplicationsStep = "SetBlockedApplications";
inline constexpr const char* kSetAllowedApplicationsStep = "SetAllowedApplications";
inline constexpr const char* kSetCleanupApplicationsStep = "SetCleanupApplications";

class AppInfoLists {
 public:
  using Entries = std::optional<std::vector<AppInfoEntry>>;

  // {"blocked": [entry, ...], "allowed": [...], "cleanup": [...]} with entries {"guid", "path", "icon", "text3",
  // "pathType", "unreadable"}; a list left out is one the firewall cannot give. Nothing for a description that
  // does not read.
  static std::optional<AppInfoLists> Read(std::string_view description);
  // One list as a change step gives it: an array of entries (or an array holding one), or null for a list the
  // firewall cannot give. False for what does not read.
  static bool ReadList(std::string_view description, Entries& entries);
  // The kind a change step names; nothing for another step.
  static std::optional<AppListKind> KindOfStep(std::string_view step);

  const Entries& List(AppListKind kind) const { return lists_[Index(kind)]; }
  void Replace(AppListKind kind, Entries entries) { lists_[Index(kind)] = std::move(entries); }

 private:
  static size_t Index(AppListKind kind) { return static_cast<size_t>(kind); }

  std::array<Entries, 3> lists_;
};

}  // namespace enginesim
