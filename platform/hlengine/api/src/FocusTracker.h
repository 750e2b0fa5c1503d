#pragma once

#include "hlengine/DomObserver.h"
#include "hlengine/ElementRef.h"

namespace hlengine {

class EngineHost;

// The focus element of a window. Setting the focus state on an element moves the focus there as well.
class FocusTracker final : public DomObserver {
 public:
  explicit FocusTracker(EngineHost& host);
  ~FocusTracker() override;
  FocusTracker(const FocusTracker&) = delete;
  FocusTracker& operator=(const FocusTracker&) = delete;

  Element* Current() const;
  // Moves the focus (null: nowhere): the old element hears FOCUS_LOST, the new one FOCUS_GOT.
  void SetFocus(Element* element, bool byMouse, bool byKeyboard);
  // Tab and Shift+Tab: the next (or previous) focusable element in document order, wrapping around.
  void Advance(bool backwards);
  void Forget();

  static bool IsFocusable(Element& element);
  static Element* FocusableAncestor(Element* element);

  void OnStateChanged(Element& element, uint32_t oldState, bool update) override;
  void OnDocumentDestroyed(Document& document) override;

 private:
  EngineHost& host_;
  ElementRef current_;
  bool moving_ = false;
  bool observing_ = true;
};

}  // namespace hlengine
