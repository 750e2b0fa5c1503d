#include "settings/behaviors/properties/ZmBehav_PropertySSaver.h"

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "settings/behaviors/properties/PropertyElements.h"
#include "settings/behaviors/properties/ScreenSaverOptions.h"

// A value no option carries stays the drop-down's value: the widget keeps it in its "value" attribute, so a
// page saved unchanged stores it back.
uint32_t ZmBehav_PropertySSaver::getValue(HELEMENT element, std::u16string& text) {
  const htmlayout::dom::element dropDown = htmlayout::dom::element(element).find_first(u"widget");
  text = settings::ControlText(dropDown);
  if (text.empty()) {
    text = settings::AttributeOr(dropDown, "value", u"");
  }
  return kOk;
}

uint32_t ZmBehav_PropertySSaver::setValue(HELEMENT element, const std::u16string& text) {
  htmlayout::dom::element control(element);
  const std::string markup =
      crt::Utf16ToUtf8(u"<widget type=\"select-dropdown\">" + settings::ScreenSaverOptions() + u"</widget>");
  if (markup.empty()) {
    control.set_text(u"", 0);
  } else {
    control.set_html(markup);
  }
  htmlayout::dom::element dropDown = control.find_first(u"widget");
  if (dropDown.is_valid()) {
    dropDown.set_attribute("value", text.c_str());
    settings::SetControlText(dropDown, text);
  }
  control.update(true);
  return kOk;
}
