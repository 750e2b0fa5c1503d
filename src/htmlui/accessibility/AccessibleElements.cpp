/*
 * Asks the application for the factory behaviour by name and casts it across to the interface;
 * callers must not delete it.
 */
#include "htmlui/accessibility/AccessibleElements.h"

#include "htmlui/ZmApp.h"

namespace htmlui {

AccessibleElements* FindAccessibleElements() {
  ZmApp* application = GetZmApp();
  return application != nullptr ? dynamic_cast<AccessibleElements*>(application->FindBehavior("ZmBehav_IAccFactory"))
                                : nullptr;
}

}  // namespace htmlui
