#pragma once

// Keyboard access keys for the controls of every page: holding Alt marks each control with a letter or
// digit picked from its localised label, and that character clicks it. The keys live in the document as
// each control's "accesskey" attribute; the behaviour sits on the root element and keeps only whether keys
// are assigned and whether their marks show.

#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventHandler.h"
#include "htmlui/elements/GlobalBehavior.h"

class accesskeys : public htmlayout::behavior, public htmlui::GlobalBehavior {
 public:
  accesskeys();

  void attached(HELEMENT element) override;
  BOOL on_key(HELEMENT element, HELEMENT target, UINT event, UINT code, UINT keyboardStates) override;
  BOOL on_timer(HELEMENT element) override;
  // The marks over the finished page, while they are up.
  BOOL on_draw(HELEMENT element, UINT layer, HDC hdc, const RECT& area) override;

  bool IsActive() const { return active_; }
  bool IsVisible() const { return visible_; }
  // The marks go straight up, as when the timer has run.
  void Show();
  // Switches off both display modes of the window's behaviour and repaints the window.
  static void HideMarks(HWND window);
  void AssignAccessKeys(const htmlayout::dom::element& root);

 private:
  // Clears the modes and repaints; answers that the key was taken.
  BOOL HideAndRepaint(HELEMENT root);
  // The root, then every frame under it; true at the first click.
  bool ActivateInWindow(const htmlayout::dom::element& root, UINT code);

  bool active_ = false;
  bool pendingHide_ = false;
  bool visible_ = false;
};

namespace accesskeys_detail {

// The label whose text gives the key, filling `text`; none when the element has no label.
htmlayout::dom::element FindAccessKeyLabel(const htmlayout::dom::element& element, std::u16string& text);
bool IsAccessKeyExcluded(const htmlayout::dom::element& element);
// Clicks the first enabled, visible element under the scope whose key is the code's character.
bool ActivateAccessKey(const htmlayout::dom::element& scope, UINT code);

}  // namespace accesskeys_detail

std::unique_ptr<htmlui::GlobalBehavior> MakeAccessKeysBehavior();

// The behaviour the application registered under the name, as it answers for the window's root element.
htmlui::GlobalBehavior* GetWindowBehavior(const char* name, HWND window);
// With `show` the marks go up at once; when keys are active they are assigned afresh.
void EnableAccessKeys(HWND window, bool show);
