#pragma once

// The product's main window: one modeless frame on the page "IDR_HTM_MAIN_FRAME" whose "contents" frame shows
// the product's pages. The object lives from start-up to exit; its window is made the first time it is opened
// and is then hidden, shown, minimised and restored. Settings bound in its pages are saved at once, and it
// follows the engine's running state and the notification groups that concern the whole window. It answers its
// pages' command words and script methods, counts how often it is opened and shows the product's branding.

#include <string>
#include <string_view>

#include "app/frame/Zm5_Frame.h"
#include "crt/WinTypes.h"
#include "hlengine/Value.h"

class CustomLogoRefresh;
class Zm5_App;

class Zm5_MainWnd : public Zm5_Frame {
 public:
  static constexpr UINT kWindowFlags = 129;
  static constexpr int kMainFrameId = 0xffff;
  static constexpr DWORD kPageResetMs = 300000;

  // `host` as the frame's; `customLogo` refreshes the partner logo each time the main document is set up.
  Zm5_MainWnd(FrameHost* host, CustomLogoRefresh& customLogo);
  ~Zm5_MainWnd() override;
  Zm5_MainWnd(const Zm5_MainWnd&) = delete;
  Zm5_MainWnd& operator=(const Zm5_MainWnd&) = delete;

  // Shows the window, making it when it has none; nothing when the user-interface password is refused.
  virtual void ShowAndActivate();
  // Loads the page again and puts the installed edition's name into the caption.
  virtual void RefreshTitle();
  // A hidden window is not reloaded behind the user's back: its next show loads the page again, once.
  void ReloadAtNextShow() { m_forceLoad = true; }
  // Saves the state of the page left and loads the new one into "contents" when it differs or `force`.
  virtual void LoadPage(const std::u16string& previousPage, const std::u16string& newPage, bool force);
  void ShowTab(const std::u16string& tab, const std::u16string& page, bool force);
  // The engine's language or theme changed: the tray window has the engine reload its language.
  void ReloadHook();

  // The main verbs, then the developer verbs while the UI value "developer" is set; the rest goes to the frame.
  bool HandleHtmlCommand(ZmHtm_Command& command) override;
  // "load_page:page[:init parameter 1[:init parameter 2]]" or "load_page(page=..., name=value, ...)"; a hidden
  // window is opened on the page.
  void LoadContents(ZmHtm_Command& command) override;
  // "GetCurrentTab", "GetProductInfo", "GetFirewallStatus", "StoreInterstitialParam" and "InitIPMUrl"; other
  // names go to the frame.
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  // Runs the settings window a "settings" command names, modally and behind the settings password. Answers 0.
  int OpenSettingsDialog(ZmHtm_Command& command);
  // Counts the click and shows the rating offer (remote-content element 14) when its address can be built.
  void ShowLikeThisAppOffer();
  // Makes the tutorial the current page shortly after installation, once per program version.
  void CheckTutorialPage();
  // Shows or hides the store by the appearance settings and the edition, and measures the tasks again.
  void ApplyAppearance();
  // Shows the partner logo while its setting and its file are there, else takes it away.
  void UpdateCustomLogo();
  // Downloads the partner logo the settings name again, on a worker.
  void RefreshCustomLogo();
  // Shows the localised logo, or the common one, as the application's cached choice says.
  void ReloadLogo();

  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnInitDialog() override;
  // The main window keeps no page from closing.
  bool Validate(HELEMENT root) override;
  // Closes to the notification area: the page is emptied and the time kept for the page reset.
  void OnCommandClose(ZmHtm_Command& command) override;
  void OnCancel() override;
  void OnCommandMinimize(ZmHtm_Command& command) override;
  void SetInactive(bool inactive) override;

  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  BOOL handle_focus(HELEMENT element, FOCUS_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override;
  void SendNotification(AppEvent event, LPARAM value) override;
  LRESULT OnDocumentComplete(UINT uid) override;
  void OnDocumentLoaded(UINT uid) override;
  DWORD OnContentLoaded(UINT uid) override;
  // Every bound value of the element's subtree, then the page's provider is told and the conditions applied.
  DWORD SaveBoundValues(HELEMENT element, int flag) override;
  // The values-saved hook: the provider named by the contents page's "zm_provider" takes its settings over.
  void OnBoundValueSaved() override;

  const std::u16string& CurrentTab() const { return m_currentTab; }
  bool ForcesLoad() const { return m_forceLoad; }

  // Message-map handlers.
  void OnGetMinMaxInfo(MINMAXINFO* info);
  LRESULT OnNcHitTest(CPoint point);
  LRESULT OnUiCounter(WPARAM wParam, LPARAM counter);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  bool AskForUserInterface() const;
  void ShowExistingWindow();
  void CreateMainWindow();
  void BringToFront();
  void SetEditionCaption();
  void SelectTab(const std::u16string& tab);
  void FollowEngineState();
  void SetUpMainDocument();
  void ShowEditionName();
  void MarkProduct();
  void LeaveStoreIfHidden(bool storeShown);
  bool RunMainVerb(const std::u16string& verb, ZmHtm_Command& command);
  void LoadTab(ZmHtm_Command& command);
  void ShowMyZemroBox(ZmHtm_Command& command);
  void OpenUpgradeOffer(ZmHtm_Command& command);
  void OpenInterstitial(ZmHtm_Command& command);
  void LoadOverview(ZmHtm_Command& command);
  // Names the page's arguments and init parameters, then shows it: in the window when it is shown, else by
  // opening the window on it.
  void ShowContentsPage(const std::u16string& page, const ParamMap& arguments, const std::u16string& initParam1,
                        const std::u16string& initParam2);
  bool AnswerScriptMethod(std::string_view method, const XCALL_PARAMS& params, json::value& answer);
  json::value InitIpmUrl(const XCALL_PARAMS& params);
  // The product the main frame names, else the installed edition's code word.
  std::u16string ProductInfo() const;
  void FitUpsellDocument(const htmlayout::dom::element& document);
  static void TrimWorkingSet();

  CustomLogoRefresh& customLogo_;
  bool m_forceLoad = true;
  std::u16string m_currentTab;
  // The last page the contents frame took; a page no module holds leaves it on show.
  std::u16string m_shownPage;
  DWORD m_closedTick = 0;
  DWORD m_pageResetMs = kPageResetMs;
  // The engine's running state as the last group-2 notification found it; the first one only records it.
  bool lastRunning_ = false;
  bool firstEngineState_ = true;
};
