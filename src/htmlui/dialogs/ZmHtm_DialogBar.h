#pragma once

// The HTML bar meant for elements of type "ZmHtm_DialogBar": a dialog that would carry its element torn off
// the host page. Here it never opens a window: the host prepares one for the element and gives it up, so
// the element keeps the engine's default.

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

class ZmHtm_DialogBar : public ZmHtm_Dialog {
 public:
  // Not modal, no window flags, the host's HTML window as parent.
  ZmHtm_DialogBar(HELEMENT element, ZmHtm_Base& host);

  // The bar's window for the element: none.
  HWND Prepare() const { return nullptr; }

  const htmlayout::dom::element& HostedElement() const { return element_; }
  ZmHtm_Base& Host() const { return host_; }

 private:
  htmlayout::dom::element element_;
  ZmHtm_Base& host_;
};
