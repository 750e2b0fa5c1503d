#pragma once

#include <map>
#include <utility>

#include "webview/CefBase.h"
#include "webview/CefString.h"

// An element of a page as the render side sees it when it takes the focus.
class CefDOMNode final : public CefBase {
 public:
  CefDOMNode(CefString tagName, std::map<CefString, CefString> attributes, bool editable)
      : tagName_(std::move(tagName)), attributes_(std::move(attributes)), editable_(editable) {}

  bool IsElement() const { return true; }
  bool IsEditable() const { return editable_; }
  CefString GetElementTagName() const { return tagName_; }
  bool HasElementAttribute(const CefString& name) const { return attributes_.count(name) != 0; }
  // Empty when the element has no such attribute.
  CefString GetElementAttribute(const CefString& name) const;

 private:
  const CefString tagName_;
  const std::map<CefString, CefString> attributes_;
  const bool editable_;
  IMPLEMENT_REFCOUNTING(CefDOMNode);
};
