#pragma once

// The firewall's application rules list: a tree of the firewall's application groups and their applications,
// one application selected with its file's path, description, publisher and signature shown beside the list,
// and a filter on the applications' paths. The selection and each group's expansion survive a reload of the
// page as UI values; the page argument "app_guid" selects an application of its own. Each application row
// tells its rule and takes the user's changes of level, ports and catch-all answer, each written to the
// firewall at once; a change the firewall refuses is taken back on the page. Applications and groups are added,
// moved, renamed and deleted in place, each change saved at once inside the change session the list opened.

#include <optional>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "firewall/ui/rules/FileInfoRequests.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ParamMap.h"

class FrameHost;
class ZmAppContext;

namespace Zfw {
class CZfwApplication;
}

class ZmBehav_FW_ListApp : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT;

  ZmBehav_FW_ListApp(ZmAppContext& context, FrameHost& frames);
  ~ZmBehav_FW_ListApp() override;

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  BOOL handle_focus(HELEMENT element, FOCUS_PARAMS& params) override;
  BOOL on_key(HELEMENT element, HELEMENT target, UINT event, UINT code, UINT keyboardStates) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

 protected:
  // The texts a version lookup gives; nothing when the file has no version resource.
  struct VersionTexts {
    std::u16string description;
    std::u16string company;
  };

  // Overridden where tests give the page's arguments and the file lookups' answers.
  virtual std::optional<std::u16string> PageArgument(HELEMENT element, std::u16string_view name) const;
  virtual void StartFileInfo(const std::u16string& path, HWND replyWindow);
  virtual std::optional<VersionTexts> VersionAnswer();
  virtual void SignatureAnswer(FileSignatureDetails& details);
  // The application's packet rules dialog, run modally; its end code (1 for OK).
  virtual INT_PTR RunPacketRules(const std::u16string& guidText, const ParamMap& arguments);
  virtual void ShowStoreError(const std::u16string& text);
  // The description of the file's version resource; empty when it has none.
  virtual std::u16string FileDescription(const std::u16string& path);
  // A plain OK message box over the list's window.
  virtual void ShowNotice(const std::u16string& text);

 private:
  void Rebuild();
  std::optional<GUID> ApplicationToSelect() const;
  void AddGroup(const GUID& group, const std::optional<GUID>& selected);
  void AddSystemProcesses();
  void SelectApplication(htmlayout::dom::element caption, const Zfw::CZfwApplication& application);
  void SelectRowOf(htmlayout::dom::element caption);
  void ShowFileDetails(const htmlayout::dom::element& row, const Zfw::CZfwApplication& application);
  void ShowSignature();
  void ShowVersion();
  void ToggleGroup(htmlayout::dom::element caption);
  void Filter(const std::optional<std::u16string>& text);
  bool HandleRuleEvent(const BEHAVIOR_EVENT_PARAMS& event);
  void ChangeLevel(const htmlayout::dom::element& control);
  void ChooseCatchAll(const htmlayout::dom::element& item);
  void StoreCatchAll(const htmlayout::dom::element& dropdown);
  void ChoosePorts(const htmlayout::dom::element& target);
  void StorePorts(const htmlayout::dom::element& caption);
  void CommitTypedPorts(const htmlayout::dom::element& caption);
  void SpecifyPorts(const htmlayout::dom::element& button);
  void OpenPacketRules(const htmlayout::dom::element& button);
  // Hands the changed application to the firewall; a refusal refills the row from the firewall.
  void Store(const htmlayout::dom::element& row, Zfw::CZfwApplication& application);
  void StoreGroupState(const htmlayout::dom::element& caption);

  // Structure commands (ZmBehav_FW_ListAppCommands.cpp).
  bool HandleStructureCommand(std::u16string_view name, const htmlayout::dom::element& target);
  htmlayout::dom::element RowById(const std::u16string& id) const;
  void NewApplication(const htmlayout::dom::element& target);
  void JoinGroup(const htmlayout::dom::element& groupRow, Zfw::CZfwApplication& application);
  void NewGroup();
  void MoveApplication(const htmlayout::dom::element& item);
  void DeleteApplication();
  void DeleteGroup();
  void StartRename(const htmlayout::dom::element& target);
  void StartRenameOf(const htmlayout::dom::element& row);
  void CommitRename(htmlayout::dom::element name);
  bool HandleRenameKey(const htmlayout::dom::element& target, UINT event, UINT code);

  ZmAppContext& context_;
  FrameHost& frames_;
  htmlayout::dom::element list_;
  FileInfoRequests fileInfo_;
};
