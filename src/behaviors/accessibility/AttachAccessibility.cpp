/*
 * Marks elements for accessibility by rewriting their "behavior" style; the server itself appears
 * only when the engine attaches the behaviour.
 */
#include "behaviors/accessibility/AttachAccessibility.h"

#include <string>

#include "behaviors/accessibility/AccServer.h"
#include "behaviors/accessibility/GetAccRole.h"
#include "behaviors/accessibility/ZmBehav_IAccessible.h"

using htmlayout::dom::element;

void AttachAccessibility(element& accessible) {
  if (const AccServer* server = GetElementAccServer(accessible)) {
    if (GetAccRole(accessible) != ROLE_SYSTEM_PUSHBUTTON && server->IsAlive()) {
      server->Owner()->CollectChildren(accessible);
    }
    return;
  }
  // Former behaviours are kept behind the factory: "menu" becomes "ZmBehav_IAccFactory menu".
  std::u16string behaviors = u"ZmBehav_IAccFactory";
  if (const char16_t* former = accessible.get_style_attribute("behavior"); former != nullptr && *former != u'\0') {
    behaviors += u" ";
    behaviors += former;
  }
  accessible.set_style_attribute("behavior", behaviors.c_str());
}

void AttachAccessibilityRecursive(element accessible) {
  if (!accessible.is_valid()) {
    return;
  }
  const LONG role = GetAccRole(accessible);
  if (role != 0) {
    AttachAccessibility(accessible);
  }
  // A push button counts as one object, so nothing inside it gets a server. An element without a
  // role is still entered, since its descendants may have one.
  if (role == ROLE_SYSTEM_PUSHBUTTON) {
    return;
  }
  for (UINT index = 0; index < accessible.children_count(); ++index) {
    AttachAccessibilityRecursive(accessible.child(index));
  }
}
