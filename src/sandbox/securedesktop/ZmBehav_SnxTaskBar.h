#pragma once

// The behaviour of the safe-browsing desktop's taskbar page. It keeps one item per program in the page's list: the
// pinned applications, and the programs whose top-level windows appear on the secure desktop, which the taskbar
// window reports to it. A click on an item starts its program, brings its window forward, minimises it or lists its
// windows; an item's menu starts another copy, closes its windows or unpins it. It also runs the start menu, adds a
// program to the pinned ones ("new"), starts the safe browser and leaves the desktop. Everything runs on the secure
// desktop's taskbar thread.

#include <memory>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "sandbox/securedesktop/records/TaskbarAppRecord.h"

class CFileDialog;
class ZmAppContext;

namespace sandbox {

class SnxTaskbarHost;
class ZmDlg_SnxStartupMenu;

inline constexpr const char* kTaskbarBehaviorName = "ZmBehav_SnxTaskBar";
// The message of a program already on the taskbar.
inline constexpr UINT kAlreadyOnTaskbarString = 823;

// What IsTaskbarCandidate answers.
enum TaskbarCandidate : int {
  kTaskbarItemWindow = 0,
  kTaskbarOwnWindow = 1,
  kTaskbarItself = 2,
  kTaskbarNoAppWindow = 3,
};

class ZmBehav_SnxTaskBar : public ZmBehav {
 public:
  ZmBehav_SnxTaskBar(ZmAppContext& context, SnxTaskbarHost& host);
  ~ZmBehav_SnxTaskBar() override;
  ZmBehav_SnxTaskBar(const ZmBehav_SnxTaskBar&) = delete;
  ZmBehav_SnxTaskBar& operator=(const ZmBehav_SnxTaskBar&) = delete;

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  // A right-button release on an item opens the item's menu.
  BOOL on_mouse(HELEMENT element, HELEMENT target, UINT event, POINT position, UINT buttons,
                UINT keyboardStates) override;
  bool OnHtmCommand(ZmHtm_Command& command) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  // Finds the page's "taskbar_list" from the element (null: the root) and gives it the taskbar object's address.
  virtual void FindTaskbarList(HELEMENT element);
  virtual void RepositionStartMenu();
  virtual int IsTaskbarCandidate(HWND window, HELEMENT element);
  // Shares the screen's width among the items when they do not fit.
  virtual void ResizeItems(HELEMENT element);
  virtual void RefreshTitles(HELEMENT element);
  virtual void SetItemTitle(HELEMENT item, HWND window, HDC dc);
  // A pinned application's item; when the program has one already, `quiet` decides whether the user is told.
  virtual void AddAppItem(HELEMENT element, const TaskbarAppRecord& record, bool quiet);

  // The window operations of the desktop's events, each answering 0 or one of the codes of TaskbarItems.h.
  int AddWindow(HWND window, HELEMENT element);
  int RemoveWindow(HWND window, HELEMENT element);
  int SetCurrentWindow(HWND window, HELEMENT element);
  int MarkMinimized(HWND window, HELEMENT element);
  // Titles are measured on the taskbar window's device context.
  int RefreshWindowTitle(HWND window, HELEMENT element, HWND taskbarWindow);

  // The desktop's background, which never gets an item.
  void SetBackgroundWindow(HWND window) { background_ = window; }
  void ToggleStartMenu();
  // Asks for a program, confirms it and pins it.
  void AddApplication(HELEMENT element);
  // Null before the menu was first shown.
  ZmDlg_SnxStartupMenu* StartMenu() const { return startMenu_.get(); }

 private:
  htmlayout::dom::element RootOr(HELEMENT element) const;
  void UpdateRoot();
  void ClickItem(const htmlayout::dom::element& item);
  void ShowWindowList(const htmlayout::dom::element& item);
  void HideWindowListPopup(const htmlayout::dom::element& element);
  void UpdateItemMenu(const htmlayout::dom::element& menu, const htmlayout::dom::element& item);
  void ShowItemMenu(const htmlayout::dom::element& item, POINT position);
  void UnpinItem(const htmlayout::dom::element& item);
  htmlayout::dom::element ItemWithPopup() const;
  HWND HoveredListWindow() const;
  void StartSafeBrowser();
  void LaunchItemProgram(const htmlayout::dom::element& element);
  void LaunchIcon(const htmlayout::dom::element& element);
  bool RunContextMenuCommand(std::u16string_view name);
  bool RunItemMenuCommand(std::u16string_view name);
  bool RunDesktopCommand(std::u16string_view verb, HELEMENT element);

  ZmAppContext& context_;
  SnxTaskbarHost& host_;
  htmlayout::dom::element root_;
  std::unique_ptr<ZmDlg_SnxStartupMenu> startMenu_;
  HWND background_ = nullptr;
  htmlayout::dom::element list_;
  std::unique_ptr<CFileDialog> fileDialog_;
};

}  // namespace sandbox
