#pragma once

// The HTML half of every window that shows a page (dialogs, frames, popups, nested windows): it attaches
// the engine to a window, loads the page from the resources, a URL or HTML text, answers the engine's
// notifications (data, controls, behaviours, documents loaded and complete), keeps the page's arguments
// and start parameters, and registers itself in the application's list of open HTML windows.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/EventHandler.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "htmlui/windows/NotificationGroups.h"
#include "htmlui/windows/ZmHtm_Wnd.h"

class ZmHtm_Command;

// Answered by AttachHtml when the page or its style sheet cannot be found.
inline constexpr DWORD kHtmlResourceMissing = 13;

class ZmHtm_Base : public htmlayout::event_handler {
 public:
  using ParamMap = std::map<std::u16string, std::u16string>;

  ZmHtm_Base();
  ~ZmHtm_Base() override;

  virtual bool LoadHtml(LPCBYTE html, UINT size);
  virtual bool LoadUrl(std::u16string_view url, HMODULE module);
  // True when `replacement` is to be loaded instead of the requested URL.
  virtual bool RedirectUrl(const NMHL_LOAD_DATA& request, std::u16string& replacement);
  virtual void SendNotification(AppEvent event, LPARAM ignored);
  // Delivers the message queued for the UI thread under that id to the elements of its group; an id no
  // longer queued is taken for an event code.
  virtual void OnEngineNotification(UINT_PTR queueId);
  // 0 or kHtmlResourceMissing.
  virtual DWORD AttachHtml(std::u16string_view pageUrl, LPCWSTR styleResource, bool ownChild, HWND parent);
  // The page texts of "IDS" and "to_upper" below the element (none: the root).
  virtual void Localize(HELEMENT element);
  virtual void ApplyThemeId(HELEMENT element);
  virtual LRESULT OnCreateControl(NMHL_CREATE_CONTROL& record);
  virtual LRESULT OnControlCreated(NMHL_CREATE_CONTROL& record);
  virtual LRESULT OnDestroyControl(NMHL_DESTROY_CONTROL& record);
  virtual LRESULT OnLoadData(NMHL_LOAD_DATA& request);
  virtual LRESULT OnDataLoaded(NMHL_DATA_LOADED& record);
  virtual void OnDocumentLoaded(UINT uid);
  virtual LRESULT OnDocumentComplete(UINT uid);
  virtual DWORD OnContentLoaded(UINT uid);
  virtual LRESULT OnAttachBehavior(NMHL_ATTACH_BEHAVIOR& record);
  virtual bool HandleHtmlCommand(ZmHtm_Command& command);
  // A behaviour's command record (WM_USER+100, the code as wParam): the owner's window procedure passes it
  // here. Non-zero when the command was handled.
  virtual LRESULT OnBehaviorCommand(WPARAM code, LPARAM record);
  virtual void Reload();
  virtual void Subscribe(AppEvent event, HELEMENT element);
  virtual void Unsubscribe(HELEMENT element);
  virtual ZmHtm_Wnd* GetChildWnd() const;
  // The window that carries the HTML: the child's, or null; owners without a child answer their own.
  virtual HWND GetHwnd() const;
  // The empty text without a name or without arguments for the page; nothing when the page's arguments
  // lack the name. No page: this window's.
  virtual std::optional<std::u16string> GetArg(std::u16string_view name, const std::u16string* page = nullptr) const;
  virtual void SetArg(std::u16string_view name, std::u16string_view value, const std::u16string* page = nullptr);
  // The page's arguments become exactly these.
  void ReplaceArgs(const std::u16string& page, const ParamMap& arguments) { pageArguments_[page] = arguments; }
  // Bound values (flag 0: the engine's selection below the element; flag 1: the element and all its
  // descendants). 0 or kBoundValueNotSaved.
  virtual DWORD SaveBoundValues(HELEMENT element, int flag);
  // 0, kNoValueAdapterFactory, kNoValueAdapter or the adapter's failure.
  virtual DWORD SaveBoundValue(HELEMENT element, int flag);
  // 0 or the last failure of an element.
  virtual DWORD LoadBoundValues(HELEMENT element, int flag);
  virtual DWORD LoadBoundValue(HELEMENT element);
  // The element's current, checked, expanded and collapsed states, kept per page under its "REG" value.
  virtual DWORD SaveElementState(HELEMENT element);
  virtual DWORD RestoreElementState(HELEMENT element);
  // After the page changed: tells accessibility clients which element has the focus.
  virtual void NotifyAccessibleFocus();
  // The focus refresh, then the popup's start or end for accessibility clients.
  void AnnouncePopup(DWORD winEvent, HELEMENT popup);
  // WM_GETOBJECT for the window that carries the HTML, with that window's accessibility flag (the child
  // window's, else this object's own); 0 when not answered.
  LRESULT AnswerAccessibilityRequest(WPARAM wParam, LPARAM objectId);
  virtual std::u16string GetPageUrl(HELEMENT element) const;
  virtual void OnBoundValueSaved();

  // The user changed a bound control: its value is saved and the conditions of the page applied again.
  void OnBoundValueChanged(HELEMENT element);
  // The conditions of the elements under the element (none: the root), chosen by the flag as for bound
  // values.
  void ApplyEnableShowWhen(HELEMENT element, int flag);

  // Clicks and menu choices of the page become commands; active menu items and options are told to
  // accessibility clients.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) override;
  // The page's script calls on this window by method name; unknown names are left unhandled.
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;

  htmlayout::dom::element GetRootElement() const;
  // The element whose "id" is the text, searched from the root; a text beginning with "0" is the root.
  htmlayout::dom::element GetElementW(std::u16string_view id) const;
  htmlayout::dom::element GetElement(std::string_view id) const;
  // As GetElementW, without taking a reference.
  HELEMENT FindElementHandle(std::u16string_view id) const;
  // The page URL without its first 8 characters.
  std::u16string GetPageName() const;
  // The registered HTML window whose GetHwnd is `window`; null when none.
  static ZmHtm_Base* FromHwnd(HWND window);

  // Pages shown from text instead of a URL (the dialogs fill it before AttachHtml).
  void SetHtmlText(std::string_view utf8);
  bool HasHtmlText() const { return !htmlText_.empty(); }
  void SetContext(std::u16string_view type, std::u16string_view id);
  const std::u16string& ContextType() const { return contextType_; }
  const std::u16string& ContextId() const { return contextId_; }
  void SetInitPageParams(std::u16string_view first, std::u16string_view second);
  const std::u16string& InitPageParam1() const { return initPageParam1_; }
  const std::u16string& InitPageParam2() const { return initPageParam2_; }
  // The resource name of the page when it came from an "IDR_HTM_" name, else its URL.
  const std::u16string& LoadedPageName() const { return pageName_; }
  const std::set<std::u16string>& PendingRemoteDownloads() const { return pendingRemoteDownloads_; }
  bool IsDocumentComplete() const { return documentComplete_; }
  // The accessibility flag of a window without child window: set by the first accessibility request,
  // taken by the focus notification to refresh the accessible objects first.
  bool accessibilityRefresh = false;

 protected:
  const htmlui::NotificationGroups& Groups() const { return groups_; }
  // The elements of a page being left no longer get the groups' events.
  void UnsubscribeAll() { groups_.Clear(); }

 private:
  static LRESULT NotificationCallback(UINT message, WPARAM wParam, LPARAM lParam, LPVOID param);
  LRESULT DispatchEngineNotification(NMHDR& header);
  bool& AccessibilityInitialized();
  void CreateChildWindow(HWND parent);
  void InstallEngineHandlers(HWND html);
  bool ApplyStyleResource(LPCWSTR name);
  bool AnswerFromRemoteCache(NMHL_LOAD_DATA& request, bool& failed);
  void ForgetEngineWindow();
  void SendToGroup(AppEvent group, UINT event, UINT_PTR reason);
  void MarkLanguageOnRoot(const htmlayout::dom::element& root);
  void FitChildToDocument();
  // The windowed controls of elements; null when none was made.
  CWnd* CreateNestedHtmlWindow(const htmlayout::dom::element& element);
  CWnd* CreateChromiumWindowFor(const htmlayout::dom::element& element);

  std::unique_ptr<ZmHtm_Wnd> childWindow_;
  std::u16string pageName_;
  std::u16string contextId_;
  std::u16string contextType_;
  std::u16string pageUrl_;
  htmlui::NotificationGroups groups_;
  std::string htmlText_;
  std::map<std::u16string, ParamMap> pageArguments_;
  std::u16string initPageParam1_;
  std::u16string initPageParam2_;
  std::set<std::u16string> pendingRemoteDownloads_;
  bool documentComplete_ = false;
  HWND engineWindow_ = nullptr;
};
