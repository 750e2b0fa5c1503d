#pragma once

// The simulated firewall's application rules: groups of applications, each application with its module path and
// the simple rule the firewall applies to it, read from a JSON description as the prefix's seed file gives it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interfaces/ZfwApplication.h"

namespace enginesim {

struct RuleApplication {
  GUID guid{};
  std::u16string name;
  std::u16string path;
  // The level the firewall gives an application it has not been told about: it may connect out.
  eFW_SimpleRule rule = static_cast<eFW_SimpleRule>(3);
  eFW_CatchAllRule catchAll = eFW_CatchAll_FollowMode;
  std::u16string localPorts;
  std::u16string remotePorts;
};

struct RuleGroup {
  GUID guid{};
  std::u16string name;
  std::vector<GUID> applications;
  // The firewall refuses to delete it (a group the suite itself keeps).
  bool undeletable = false;
};

class RuleSet {
 public:
  // {"groups": [{"guid", "name", "applications": [guid, ...], "undeletable"}], "applications": [{"guid", "name",
  // "path", "rule", "catchAll", "localPorts", "remotePorts"}]}, GUIDs as 36 hexadecimal characters and dashes; fields
  // left out keep RuleApplication's defaults. Nothing for a description that does not read: a seed half taken over
  // would show the page a firewall no one configured.
  static std::optional<RuleSet> Read(std::string_view description);

  const std::vector<RuleGroup>& Groups() const { return groups_; }
  const RuleGroup* FindGroup(const GUID& guid) const;
  const RuleApplication* FindApplication(const GUID& guid) const;
  // Replaces the rule of the known application of the same GUID, or takes over a created one unless another
  // application has its module path (183); 1168 for any other.
  DWORD Store(const RuleApplication& application);
  // An application made and not stored yet: Store takes it over.
  void NoteCreated(const GUID& application);
  // Also takes it out of every group; 1168 for an unknown one.
  DWORD RemoveApplication(const GUID& application);
  RuleGroup& AddGroup(const GUID& guid, std::u16string name);
  // 5 for an undeletable group, 1168 for an unknown one.
  DWORD RemoveGroup(const GUID& group);
  DWORD RenameGroup(const GUID& group, std::u16string name);
  // 1168 for an unknown group or application, 183 for a member already.
  DWORD AddMember(const GUID& group, const GUID& application);
  // 1168 for an unknown group or an application that is no member.
  DWORD RemoveMember(const GUID& group, const GUID& application);

 private:
  RuleGroup* Group(const GUID& guid);
  bool KnowsPath(const std::u16string& path) const;

  std::vector<RuleGroup> groups_;
  std::vector<RuleApplication> applications_;
  std::vector<GUID> created_;
};

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", lower-case, as the journal and the settings write a GUID.
std::string RuleGuidText(const GUID& guid);

}  // namespace enginesim
