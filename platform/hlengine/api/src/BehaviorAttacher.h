#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/DomObserver.h"
#include "hlengine/ElementRef.h"
#include "win32/Messages.h"

namespace hlengine {

class Document;

// Whoever shows a document and hears its notifications: a window's engine host or a windowless document.
class AttachmentHost {
 public:
  virtual ~AttachmentHost() = default;
  virtual Document& Doc() = 0;
  virtual LRESULT Notify(NMHDR& header) = 0;
  // The window control windows are made in; null without one.
  virtual HWND Window() const = 0;
};

// Keeps each element's behaviours in step with its computed "behavior" names: the engine's own controls
// attach directly, every other name is offered to the host once (0xB07); a name that goes away, or an
// element that leaves the document, detaches. Elements whose "type" names a window class get a control
// window from the host (0xB00, 0xB02) and give it back when they leave (0xB06).
class BehaviorAttacher final : public DomObserver {
 public:
  explicit BehaviorAttacher(AttachmentHost& host);
  ~BehaviorAttacher() override;
  BehaviorAttacher(const BehaviorAttacher&) = delete;
  BehaviorAttacher& operator=(const BehaviorAttacher&) = delete;

  // While suspended, changes are not looked at; the page loader attaches everything at the end.
  void Suspend(bool suspended) { suspended_ = suspended; }
  void AttachWithin(Element& scope);
  void DetachLeavers();
  void DetachAll();

  void OnAttributeChanged(Element& element, Name name) override;
  // A style set at run time may name other behaviours; they follow at the element's next update.
  void OnUpdateRequested(Element& element, bool remeasure) override;
  void OnChildrenChanged(Element& parent) override;
  void OnSubtreeLeaving(Element& top) override;
  void OnDocumentLoaded(Element& root) override;
  // Gives every control window its element's border box, as laid out now; a window whose element is not shown
  // keeps its place at no size, so that it stands over nothing (hidden, a web window would stop picturing its
  // page) until the element shows again.
  void PlaceControls();
  // The message the engine window takes to place its controls as asked; PlaceAsked places them.
  static UINT PlacementMessage();
  void PlaceAsked();
  void OnDocumentDestroyed(Document& document) override;

 private:
  struct ControlWindow {
    ElementRef element;
    HWND window;
  };
  void UpdateBehaviors(Element& element);
  void Attach(Element& element, const std::string& name);
  void Detach(Element& element, const std::string& name);
  void DetachBehaviors(Element& element);
  void DetachWhere(const std::function<bool(const Element&)>& leaving);
  // A control made is placed at its element's box by the window's next paint, which this asks for.
  void CreateControl(Element& element);
  void AskForPlacement();
  void FollowLayout();
  void DestroyControl(Element& element, HWND control);
  bool InDocument(const Element& element) const;
  void Track(Element& element);
  std::vector<ElementRef>::iterator FindTracked(const Element& element);

  AttachmentHost& host_;
  bool suspended_ = false;
  bool placementAsked_ = false;
  bool observing_ = true;
  // While elements are being detached, which ones are leaving: what their detach handlers change on them
  // attaches nothing anew.
  const std::function<bool(const Element&)>* detaching_ = nullptr;
  // The document's departures when its tracked elements were last looked at: until it moves, none has left.
  uint64_t departuresSeen_ = 0;
  std::vector<ElementRef> tracked_;
  std::map<Element*, ControlWindow> controls_;
};

}  // namespace hlengine
