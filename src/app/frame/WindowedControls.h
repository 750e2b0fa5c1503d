#pragma once

// The windowed controls pages embed by element type ("<widget type=...>"), each made by the subsystem that
// owns its class. The application fills the table when it starts, so the frame knows no subsystem's lists.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/EngineNotifications.h"

class CSkinListCtrl;
class CWnd;
class ZmAppContext;
class ZmTreeList;

// What a frame offers the makers: a native view for a list, placed in the frame's window.
class WindowedControlSite {
 public:
  // Null when the view's window could not be made; the list is freed then.
  virtual CWnd* CreateTreeListView(std::unique_ptr<ZmTreeList> list, int treeId, UINT viewId) = 0;
  // Null when the framework's list window for the element could not be made or taken over.
  virtual CWnd* CreateSkinListView(std::unique_ptr<CSkinListCtrl> list, NMHL_CREATE_CONTROL& record,
                                   UINT controlId) = 0;

 protected:
  ~WindowedControlSite() = default;
};

// Null when the control could not be made. The lists that ask the application for something are made with its
// context.
using WindowedControlMaker = CWnd* (*)(ZmAppContext& context, WindowedControlSite& site, NMHL_CREATE_CONTROL& record);

class WindowedControls {
 public:
  // A later maker for the same type replaces the earlier one.
  void Add(std::u16string_view type, WindowedControlMaker make);
  // Null for a type no subsystem registered (types compare exactly).
  WindowedControlMaker Find(std::u16string_view type) const;

 private:
  std::map<std::u16string, WindowedControlMaker, std::less<>> makers_;
};
