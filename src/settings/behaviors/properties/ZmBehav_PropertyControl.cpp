#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

#include <optional>

#include "hlengine/DomElement.h"
#include "hlengine/Value.h"
#include "htmlui/elements/ValueText.h"
#include "settings/behaviors/properties/PropertyControlForms.h"

BOOL ZmBehav_PropertyControl::handle_method_call(HELEMENT element, METHOD_PARAMS& params) {
  if (params.methodID == GET_VALUE) {
    std::u16string text;
    if (getValue(element, text) != kOk) {
      return on_method_call(element, params.methodID, &params);
    }
    const json::value answer(std::u16string_view{text});
    ValueCopy(&static_cast<VALUE_PARAMS&>(params).val, &answer.raw());
    return TRUE;
  }
  if (params.methodID == SET_VALUE) {
    setValue(element, htmlui::ValueText(static_cast<VALUE_PARAMS&>(params).val));
    return TRUE;
  }
  return on_method_call(element, params.methodID, &params);
}

uint32_t ZmBehav_PropertyControl::getValue(HELEMENT element, std::u16string& text) {
  if (element == nullptr) {
    return kNoElement;
  }
  std::optional<std::u16string> read = settings::ReadPropertyForm(htmlayout::dom::element(element));
  if (!read) {
    return kUnknownForm;
  }
  text = std::move(*read);
  return kOk;
}

uint32_t ZmBehav_PropertyControl::setValue(HELEMENT element, const std::u16string& text) {
  if (element == nullptr) {
    return kNoElement;
  }
  htmlayout::dom::element control(element);
  if (!settings::WritePropertyForm(control, text)) {
    return kUnknownForm;
  }
  control.update(true);
  return kOk;
}
