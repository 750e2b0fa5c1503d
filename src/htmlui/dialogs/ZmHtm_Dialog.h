#pragma once

// The base of every dialog and frame window of the program: a framework dialog whose whole face is one HTML
// page. It loads the page by resource name, URL or HTML text, runs modally or modeless, draws caption and
// borders from the page when frameless, remembers its placement and its elements' states, validates marked
// elements and saves bound values on OK, answers the dialog command words pages send, and handles keys,
// activation and the program's private messages the way a native dialog would.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "hlengine/Value.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CDialog.h"

class ZmCfg_Item;

// Window flags.
inline constexpr UINT kDialogFrameless = 0x01;
inline constexpr UINT kDialogSizable = 0x02;
inline constexpr UINT kDialogRegion = 0x20;
inline constexpr UINT kDialogLayered = 0x40;
inline constexpr UINT kDialogRegionToo = 0x80;
// What a screen reader's user never gets: frameless, region, layered.
inline constexpr UINT kDialogScreenReaderCleared = 0x61;

// Placement flags.
inline constexpr UINT kPlaceSavedWidth = 0x001;
inline constexpr UINT kPlaceSavedHeight = 0x002;
inline constexpr UINT kPlaceSavedRect = 0x004;
inline constexpr UINT kPlaceContentWidth = 0x008;
inline constexpr UINT kPlaceContentHeight = 0x010;
inline constexpr UINT kPlaceCentreOnScreen = 0x020;
inline constexpr UINT kPlaceCentreOnParent = 0x100;
inline constexpr UINT kPlaceTopmost = 0x200;
inline constexpr UINT kStoredPlacement = 0xFFFFFFFF;

// What a modal run answers when its page is in no resource module: the run ends before the window shows.
inline constexpr INT_PTR kDialogPageMissing = -1;

// Whether a ready message of a web-content window may be read: it was sent with a record that lives for the
// send, or the window that posted it still exists.
bool IsBrowserReadyMessageCurrent(LPARAM lParam);

class ZmHtm_Dialog : public CDialog, public ZmHtm_Base {
 public:
  using ValueMap = std::map<std::u16string, json::value>;

  explicit ZmHtm_Dialog(UINT windowFlags = 0, CWnd* parent = nullptr);
  ~ZmHtm_Dialog() override;

  BOOL PreCreateWindow(CREATESTRUCTW& create) override;
  BOOL PreTranslateMessage(MSG* message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  virtual INT_PTR DoModalPageWithParams(std::u16string_view page, bool gatherValues, LPCWSTR initParam1,
                                        LPCWSTR initParam2, std::u16string_view contextId);
  virtual INT_PTR DoModalHtml(const BYTE* html, size_t length);
  virtual INT_PTR DoModalPageWithArgs(std::u16string_view page, const ParamMap& arguments);
  virtual INT_PTR DoModalPage(std::u16string_view page);
  virtual BOOL CreatePage(std::u16string_view page, UINT windowFlags);
  virtual BOOL CreatePageWithArgs(std::u16string_view page, const ParamMap& arguments);
  // kStoredPlacement: the stored placement flags.
  virtual void RestorePlacement(UINT flags);
  // True when no marked element keeps OK from closing.
  virtual bool Validate(HELEMENT root);
  virtual void OnCommandClose(ZmHtm_Command& command);
  virtual void OnCommandOk(ZmHtm_Command& command);
  virtual void OnCommandCancel(ZmHtm_Command& command);
  virtual void OnCommandAbort(ZmHtm_Command& command);
  virtual void OnCommandRetry(ZmHtm_Command& command);
  virtual void OnCommandIgnore(ZmHtm_Command& command);
  virtual void OnCommandYes(ZmHtm_Command& command);
  virtual void OnCommandNo(ZmHtm_Command& command);
  virtual void OnCommandContinue(ZmHtm_Command& command);
  virtual void OnCommandExpandBottom(ZmHtm_Command& command);
  virtual void OnCommandMaximizeRestore(ZmHtm_Command& command);
  virtual void OnCommandMinimize(ZmHtm_Command& command);
  virtual void OnCommandReloadPage(ZmHtm_Command& command);
  virtual void OnCommandMoreLess(ZmHtm_Command& command);
  virtual void SetInactive(bool inactive);

  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  LRESULT OnControlCreated(NMHL_CREATE_CONTROL& record) override;
  LRESULT OnDocumentComplete(UINT uid) override;
  DWORD OnContentLoaded(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;
  HWND GetHwnd() const override;

  // The element's control value; without a page or such element, what the value map keeps under the id.
  json::value GetValue(std::u16string_view id) const;
  void SaveElementStates(HELEMENT root);
  // Only sets the saved bits: the others stay as the page has them.
  void RestoreElementStates(HELEMENT root);
  void GatherIdValues();
  void LoadPage();
  void SavePlacement();
  void UpdateWindowRegion();

  // Adapters with unsaved bound values; the dialog saves them on OK and deletes them.
  void AddPendingAdapter(std::u16string key, std::unique_ptr<ZmCfg_Item> adapter);
  // Null when no adapter is kept under the key.
  ZmCfg_Item* FindPendingAdapter(const std::u16string& key) const;

  UINT WindowFlags() const { return windowFlags_; }
  bool IsFrameless() const { return (windowFlags_ & kDialogFrameless) != 0; }
  bool IsSizable() const { return (windowFlags_ & kDialogSizable) != 0; }
  bool IsModal() const { return modal_; }
  const std::u16string& LastVerb() const { return lastVerb_; }
  ValueMap& Values() { return values_; }

  bool gatherValuesOnOk = false;
  bool saveBoundValuesOnOk = true;
  bool destroyOnClose = false;
  bool deleteAfterDestroy = false;
  UINT placementFlags = 0x3C;

 protected:
  // Message-map handlers.
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  LRESULT OnNcHitTest(CPoint point);
  void OnSize(UINT type, int width, int height);
  void OnGetMinMaxInfo(MINMAXINFO* info);

  void CentreOnScreen();
  // Ends the dialog with the code; a modeless dialog with destroy on close goes once the current message
  // has been handled.
  void EndWith(int code);

  DECLARE_MESSAGE_MAP()

 private:
  INT_PTR RunModal();
  void EndWithMissingPage();
  // True when the message was answered before the engine; `answer` is then the result.
  bool HandleBeforeEngine(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer);
  bool HandleAfterEngine(UINT message, WPARAM wParam, LPARAM lParam, LRESULT engineAnswer, BOOL engineHandled,
                         LRESULT& answer);
  bool HandleUnhandledKey(WPARAM key, LRESULT& answer);
  void OnActivate(WPARAM state);
  void ShowContextMenu(LPCWSTR menuId, const POINT* screenPoint);
  void OnBrowserReady(const CefWindowParams* params);
  bool ClickDefaultButton();
  void ShowMaximizeState(bool maximized);
  void TitleUntitledWindow(htmlayout::dom::element& caption);
  void ToggleMaximized();
  void MaximizeAsTheButtonShows();
  void ClearFlagsForScreenReader();
  void MeasurePage(LONG& width, LONG& height, bool& fullScreen);
  LRESULT HitTestPage(CPoint point);
  void SetLastActivityTime() const;
  // Saves every kept adapter in key order; answers the first failure, 0 when all were saved.
  DWORD SavePendingAdapters();
  void ReplaceAfterToggle();

  bool modal_ = false;
  ValueMap values_;
  std::map<std::u16string, std::unique_ptr<ZmCfg_Item>> pendingAdapters_;
  std::u16string pageName_;
  std::u16string lastVerb_;
  UINT windowFlags_ = 0;
  bool destroyPosted_ = false;
};
