/*
 * Looks up an element's attribute by name, with an empty string for a missing one.
 */
#include "webview/CefDOM.h"

CefString CefDOMNode::GetElementAttribute(const CefString& name) const {
  auto found = attributes_.find(name);
  return found == attributes_.end() ? CefString() : found->second;
}
