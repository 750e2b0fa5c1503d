#pragma once

// The firewall's application rules list: a tree of the firewall's application groups and their applications,
// one application selected with its file's path, description, publisher and signature shown beside the list,
// and a filter on the applications' paths. The selection and each group's expansion survive a reload of the
// page as UI values; the page argument "app_guid" selects an application of its own.

#include <optional>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "firewall/ui/FileInfoRequests.h"
#include "hlengine/DomElement.h"

class ZmAppContext;

namespace Zfw {
class CZfwApplication;
}

class ZmBehav_FW_ListApp : public ZmBehav {
 public:
  static constexpr UINT kSubscription = HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT;

  explicit ZmBehav_FW_ListApp(ZmAppContext& context);
  ~ZmBehav_FW_ListApp() override;

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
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

  ZmAppContext& context_;
  htmlayout::dom::element list_;
  FileInfoRequests fileInfo_;
};
