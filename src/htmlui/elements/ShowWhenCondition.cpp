/*
 * Passes the attribute's text to the application's services for evaluation; without such services
 * the result is false, though `found` still reports the attribute.
 */
#include "htmlui/elements/ShowWhenCondition.h"

#include "htmlui/ZmAppContext.h"

bool ShowWhenHolds(ZmAppContext& context, const htmlayout::dom::element& element, bool& found) {
  const char16_t* condition = element.get_attribute("show_when");
  found = condition != nullptr;
  auto* services = dynamic_cast<ZmAppServices*>(&context);
  return found && services != nullptr && services->EvaluateUiFunction(condition, element);
}
