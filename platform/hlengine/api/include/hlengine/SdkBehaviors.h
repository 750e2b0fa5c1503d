#pragma once

// The stock behaviours the engine's SDK ships for pages to name: "popup" and "dropdown" open the element's
// popup on a click, "hover-popup" while the pointer is over the element; "path", "form_ex" and "shell-icon"
// answer to their names and leave the element to the engine's own drawing and controls.

#include "hlengine/DomElement.h"
#include "hlengine/EventHandler.h"

namespace htmlayout {

// The popup is the element's first child "popup" element.
class popup : public behavior {
 public:
  popup();

  BOOL on_mouse(HELEMENT element, HELEMENT target, UINT event, POINT pos, UINT buttons, UINT keys) override;

  static dom::element PopupOf(HELEMENT element);

 protected:
  popup(const char* name, UINT subscription);
};

// A popup that a second click closes again.
class dropdown : public popup {
 public:
  dropdown();

  BOOL on_mouse(HELEMENT element, HELEMENT target, UINT event, POINT pos, UINT buttons, UINT keys) override;
};

// "hover-popup": the popup shows while the pointer is over the element.
class hover_click : public popup {
 public:
  hover_click();

  BOOL on_mouse(HELEMENT element, HELEMENT target, UINT event, POINT pos, UINT buttons, UINT keys) override;
};

class path : public behavior {
 public:
  path();
};

class form_ex : public behavior {
 public:
  form_ex();
};

class shellicon : public behavior {
 public:
  shellicon();
};

}  // namespace htmlayout
