#pragma once

#include <vector>

#include "webview/CefBase.h"
#include "webview/CefString.h"

// The entries of a context menu about to show; a client that clears it shows none.
class CefMenuModel final : public CefBase {
 public:
  static CefRefPtr<CefMenuModel> Create();
  bool Clear();
  int GetCount() const { return static_cast<int>(items_.size()); }
  bool AddItem(int commandId, const CefString& label);
  bool AddSeparator() { return AddItem(-1, CefString()); }
  int GetCommandIdAt(int index) const;

 private:
  struct Item {
    int commandId;
    CefString label;
  };
  std::vector<Item> items_;
  IMPLEMENT_REFCOUNTING(CefMenuModel);
};

// Where the menu was asked for, in the browser's view.
class CefContextMenuParams final : public CefBase {
 public:
  CefContextMenuParams(int x, int y, const CefString& pageUrl) : x_(x), y_(y), pageUrl_(pageUrl) {}
  int GetXCoord() const { return x_; }
  int GetYCoord() const { return y_; }
  CefString GetPageUrl() const { return pageUrl_; }

 private:
  const int x_;
  const int y_;
  const CefString pageUrl_;
  IMPLEMENT_REFCOUNTING(CefContextMenuParams);
};

// What is dragged onto a browser.
class CefDragData final : public CefBase {
 public:
  CefDragData(bool isLink, const CefString& linkUrl) : isLink_(isLink), linkUrl_(linkUrl) {}
  bool IsLink() const { return isLink_; }
  CefString GetLinkURL() const { return linkUrl_; }

 private:
  const bool isLink_;
  const CefString linkUrl_;
  IMPLEMENT_REFCOUNTING(CefDragData);
};

enum cef_drag_operations_mask_t : unsigned {
  DRAG_OPERATION_NONE = 0,
  DRAG_OPERATION_COPY = 1,
  DRAG_OPERATION_LINK = 2,
  DRAG_OPERATION_MOVE = 16
};

// Answers a request that waits for the client: allow or not.
class CefAllowCallback : public virtual CefBase {
 public:
  virtual void Continue(bool allow) = 0;
  virtual void Cancel() = 0;
};
using CefQuotaCallback = CefAllowCallback;
using CefGeolocationCallback = CefAllowCallback;
