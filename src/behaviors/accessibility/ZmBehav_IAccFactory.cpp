/*
 * Connects the engine and the window framework to the accessible elements: the engine gets a new
 * behaviour for each attach, and the framework can start the tree walk or clear an element's
 * collected children.
 */
#include "behaviors/accessibility/ZmBehav_IAccFactory.h"

#include <memory>

#include "behaviors/accessibility/AccServer.h"
#include "behaviors/accessibility/AttachAccessibility.h"
#include "behaviors/accessibility/ZmBehav_IAccessible.h"

ZmBehav_IAccFactory::ZmBehav_IAccFactory()
    : ZmBehav("ZmBehav_IAccFactory", HANDLE_MOUSE | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT) {}

htmlayout::event_handler* ZmBehav_IAccFactory::attach(HELEMENT) { return new ZmBehav_IAccessible(); }

void ZmBehav_IAccFactory::AttachAccessibilityRecursive(HELEMENT element) {
  ::AttachAccessibilityRecursive(htmlayout::dom::element(element));
}

// The behaviour is reached through the element's server; an element without a live one is passed
// over.
void ZmBehav_IAccFactory::ForgetAccessibleChildren(HELEMENT element) {
  if (const AccServer* server = GetElementAccServer(htmlayout::dom::element(element));
      server != nullptr && server->IsAlive()) {
    server->Owner()->ForgetChildren();
  }
}

std::unique_ptr<htmlui::GlobalBehavior> MakeAccessibleElementFactory() {
  return std::make_unique<ZmBehav_IAccFactory>();
}
