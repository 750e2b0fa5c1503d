#pragma once

// The window of the global settings, of a scan task's settings and of a shield's settings: a frame whose
// left column lists the sub-pages (".sub" elements, the current one marked "cur") and whose "contents"
// frame shows the chosen one. It moves between sub-pages by keyboard, sends the contents frame to the
// chosen page, keeps guests from confirming and answers the sound and sandbox script methods.

#include <string>

#include "app/frame/Zm5_Frame.h"
#include "crt/WinTypes.h"

class IZemroCore;

class ZmDlg_Settings : public Zm5_Frame {
 public:
  // Each may be null. `host`: as the frame's; `page`: the first contents page (the first init parameter too);
  // `scanType`: the second init parameter; `contextType` ("settings_global", "settings_scan", "settings_provider") and
  // `id` (the scan task's GUID or the shield's name) are what the pages bind with.
  ZmDlg_Settings(FrameHost* host, LPCWSTR page, LPCWSTR scanType, LPCWSTR contextType, LPCWSTR id);

  // Without the engine, or for a guest the product keeps out, nothing happens and the dialog stays open.
  void OnCommandOk(ZmHtm_Command& command) override;
  // The remote-content page "learn more" opens in the user's browser.
  virtual void OpenIpmElement28();
  // The folder choice, then the sandbox's radio group follows the element's "updateradio".
  virtual void BrowseDir(ZmHtm_Command& command);

  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  // "IsSoundInstalled", "DeleteSoundPack", "SnxGetSize", "RefreshAccountEmail"; others go to the frame.
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  // The contents frame's HTML document is loaded from the chosen page.
  bool RedirectUrl(const NMHL_LOAD_DATA& request, std::u16string& replacement) override;
  LRESULT OnDocumentComplete(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

 private:
  bool MoveBetweenSubPages(const htmlayout::dom::element& focused, bool down);
  bool SwitchSubPage(bool backwards);
  bool GiveTabToContents(const htmlayout::dom::element& focused);
  bool HandleEnter(const htmlayout::dom::element& target);
  void TakeContentsPageFrom(const htmlayout::dom::element& current);
  void ShowWindowIcons();
  void LoadNamedContents();
  // `core` is null without the engine: the e-mail then stays as it is and the sandbox size answers 0.
  void RefreshAccountEmail(IZemroCore* core);
  void AnswerSandboxSize(XCALL_PARAMS& params, IZemroCore* core);
};
