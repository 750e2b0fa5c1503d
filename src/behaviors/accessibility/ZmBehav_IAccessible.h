#pragma once

// The accessibility behaviour of one page element: it gives the element its accessible object server,
// works out the element's accessible role, name and state, keeps the list of its accessible children (the
// nearest visible descendants that have a role) and tells accessibility clients when the element shows,
// hides or takes the focus. Child id 0 is the element itself, k (1..N) the k-th entry of the list.

#include <string>
#include <vector>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

class AccServer;

class ZmBehav_IAccessible : public ZmBehav {
 public:
  ZmBehav_IAccessible();
  ~ZmBehav_IAccessible() override;

  void attached(HELEMENT element) override;
  // Leaves the parent's children, disconnects the server, and deletes this object.
  void detached(HELEMENT element) override;
  BOOL handle_focus(HELEMENT element, FOCUS_PARAMS& params) override;

  const htmlayout::dom::element& Element() const { return element_; }
  // Menu items and combo boxes are named by their caption once their role is known, edit fields by their
  // label; without a name the element's own text is the name.
  const std::u16string& GetName();
  // Child id 0: the element's own role, kept once computed.
  LONG GetRole(LONG childId);
  LONG GetState(LONG childId) const;
  // 0 and ids out of range give the element itself.
  htmlayout::dom::element GetChildElement(LONG childId) const;
  // None beyond the list.
  htmlayout::dom::element GetChild(size_t index) const;
  // The first child with focus or tab focus, from 0; -1 when none.
  int GetFocusedChildIndex() const;
  LONG ChildCount() const { return static_cast<LONG>(children_.size()); }
  void CollectChildren(const htmlayout::dom::element& element);
  void RemoveChild(const htmlayout::dom::element& child);
  void ForgetChildren() { children_.clear(); }

 private:
  void CollectInto(const htmlayout::dom::element& parent);

  AccServer* server_ = nullptr;
  std::vector<htmlayout::dom::element> children_;
  htmlayout::dom::element element_;
  HWND window_ = nullptr;
  std::u16string name_;
  LONG role_ = 0;
};

// The server of the nearest ancestor that has one; null when none has.
AccServer* FindParentAccServer(const htmlayout::dom::element& element);
// The server the element's "IAccPtr" names; null when none.
AccServer* GetElementAccServer(const htmlayout::dom::element& element);
// True when the element is the root element of its window.
bool IsWindowRootElement(const htmlayout::dom::element& element);
