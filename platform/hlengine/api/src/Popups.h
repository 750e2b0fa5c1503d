#pragma once

#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/ElementRef.h"

namespace hlengine {

class EngineHost;

// The popups a window shows: an element in the popup state, placed at a point of the document, its
// anchor (if any) in the owns-popup state. Showing raises popup ready, hiding popup dismissed.
class Popups {
 public:
  explicit Popups(EngineHost& host) : host_(host) {}
  ~Popups();
  Popups(const Popups&) = delete;
  Popups& operator=(const Popups&) = delete;

  void Show(Element& popup, Element* anchor, POINT at);
  // Shown next to its anchor by a keypad placement, for which it is measured as it is shown.
  void ShowAtAnchor(Element& popup, Element& anchor, UINT placement);
  bool Hide(Element& popup);
  bool IsShown(const Element& popup) const;
  // A press outside every shown popup and its anchor closes them, unless the host's before-menu-close
  // test keeps them.
  void DismissOutside(Element& pressed);
  // Escape closes the newest popup; false when there was none to close.
  bool DismissTop();
  void Forget();

  // Where a popup goes next to its anchor for a keypad placement, in document coordinates.
  static POINT PlaceAtAnchor(Element& popup, Element& anchor, UINT placement);

 private:
  struct Shown {
    ElementRef popup;
    ElementRef anchor;
  };
  // Puts the popup in the popup state at a point, without a word to anybody yet.
  void Open(Element& popup, Element* anchor, POINT at);
  // Moves the open popup to the point, kept within the window.
  void Place(Element& popup, POINT at);
  bool MayClose() const;
  void Close(const Shown& shown);

  EngineHost& host_;
  std::vector<Shown> shown_;
};

}  // namespace hlengine
