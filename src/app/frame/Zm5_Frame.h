#pragma once

// The frame window of the product's main window and settings-like dialogs: what every such window needs
// beyond the framework's frame. Closing it gives back the settings-password unlock it was opened for;
// after each content load the page's feature availability is applied, the access keys set afresh and the
// focus announced; it hosts the windowed controls pages embed by element type (from its host's table), the
// remote-content banner frame, and answers two script methods.

#include <memory>
#include <vector>

#include "app/frame/WindowedControls.h"
#include "crt/WinTypes.h"
#include "htmlui/windows/ZmHtm_Frame.h"

class FrameHost;

class Zm5_Frame : public ZmHtm_Frame, private WindowedControlSite {
 public:
  // `host` is null for a window shown without the application (a test of the window alone).
  Zm5_Frame(FrameHost* host, UINT windowFlags);
  ~Zm5_Frame() override;

  void OnCancel() override;
  virtual void OnFrameOk();

  // "GetEstimatedSize" and "PostZmCommand"; any other method goes to the framework.
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  // The windowed controls by the element's "type"; other types go to the framework.
  LRESULT OnCreateControl(NMHL_CREATE_CONTROL& record) override;
  void OnDocumentLoaded(UINT uid) override;
  DWORD OnContentLoaded(UINT uid) override;

  // The settings-password areas this frame was opened for; 0 when it was opened without the gate.
  int frameId = 0;

 protected:
  FrameHost* Host() const { return host_; }
  // When the application's unlocked areas are exactly this frame's, they are locked again.
  void ReleaseUnlock();

 private:
  // Commands only from the program's own pages and the remote pages it asked for.
  void PostZmCommand(HELEMENT element, const XCALL_PARAMS& params);
  void ShowBanner(const htmlayout::dom::element& document, const htmlayout::dom::element& frame);
  static LRESULT AnswerCreated(NMHL_CREATE_CONTROL& record, CWnd* control);
  CWnd* CreateTreeListView(std::unique_ptr<ZmTreeList> list, int treeId, UINT viewId) override;
  CWnd* CreateSkinListView(std::unique_ptr<CSkinListCtrl> list, NMHL_CREATE_CONTROL& record, UINT controlId) override;
  void AnnounceFocus();

  FrameHost* host_;
  // The list views this frame made for its pages; the tree-list views delete themselves with their window.
  std::vector<std::unique_ptr<CSkinListCtrl>> listViews_;
};
