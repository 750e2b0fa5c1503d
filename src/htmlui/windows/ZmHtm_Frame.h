#pragma once

// A dialog whose page is a frame: a task bar of sections and the element "contents", into which one
// contents page after another is loaded by "load_page" commands. It validates the page being left, keeps
// that page's unsaved setting changes until OK, remembers the marked element states of each contents page,
// shows the current page's task-bar item and gives engine notifications only to the contents page.

#include <string>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

// Sent by the application to open a section: wParam the page name (wide text), from this process only.
inline constexpr UINT WM_ZM_OPEN_CONTENTS_PAGE = 0xA711;

class ZmHtm_Frame : public ZmHtm_Dialog {
 public:
  explicit ZmHtm_Frame(UINT windowFlags);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCommandReloadPage(ZmHtm_Command& command) override;
  // The contents-page switch of a "load_page" command: target, verb, page, then optionally the context
  // type and context id the new page binds with.
  virtual void LoadContents(ZmHtm_Command& command);
  // True once the frame's page and a first contents page have loaded.
  virtual bool HasLoadedContents() const;

  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override;
  void SendNotification(AppEvent event, LPARAM value) override;
  DWORD OnContentLoaded(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;
  void Reload() override;
  // Flag 1 keeps the adapter with the frame's unsaved changes; flag 0 saves at once.
  DWORD SaveBoundValue(HELEMENT element, int flag) override;
  DWORD LoadBoundValues(HELEMENT element, int flag) override;
  // Elements of the contents page are keyed by its name.
  std::u16string GetPageUrl(HELEMENT element) const override;

  void LoadContentsPage(std::u16string_view pageName);
  // The menu bar, the tasks and their container take the menu bar's narrowest content width.
  void AdjustMenuBarWidth();

  const std::u16string& ContentsPage() const { return contentsPage_; }
  // The template id (or address) the frame's own page was opened from.
  std::u16string TemplateId() const { return ZmHtm_Base::GetPageUrl(nullptr); }
  bool IsContentsReady() const { return contentsReady_; }

 protected:
  // Names the current contents page without loading it.
  void SetContentsPage(std::u16string_view pageName) { contentsPage_ = pageName; }
  // The entry that loads the current contents page becomes the current one, where there is such an entry.
  void MarkContentsPageTask();

 private:
  bool IsDisabledByModalDialog() const;
  void KeepOldPageSelected(const std::u16string& oldPage);
  void MarkCurrentTask(const htmlayout::dom::element& item);
  void MarkChosenTask(HELEMENT source);
  void MarkPageAttributes(const htmlayout::dom::element& document);
  void OnContentsPageLoaded(const htmlayout::dom::element& document);
  bool GiveTabToTaskBar();
  bool IsFocusOutsideFrame() const;
  void OpenContentsPage(LPCWSTR pageName);
  void CheckValue(HELEMENT target);
  std::u16string PendingKey(const ZmCfg_Item& adapter, const htmlayout::dom::element& element) const;

  std::u16string contentsPage_;
  int documentsCompleted_ = 0;
  bool contentsReady_ = false;
};
