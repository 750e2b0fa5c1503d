/*
 * Routes the engine's value calls to the virtual getValue and setValue, so a derived control only
 * has to define its text format. The base versions try the fixed element forms and report
 * kUnknownForm when none matches. Other method calls go on to on_method_call.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

#include <optional>

#include "hlengine/DomElement.h"
#include "hlengine/Value.h"
#include "htmlui/elements/ValueText.h"
#include "settings/behaviors/properties/PropertyControlForms.h"
#include "settings/behaviors/properties/PropertyElements.h"

BOOL ZmBehav_PropertyControl::handle_method_call(HELEMENT element, METHOD_PARAMS& params) {
  if (params.methodID == GET_VALUE) {
    std::u16string text;
    const bool read = getValue(element, text) == kOk;
    if (read) {
      const json::value answer(std::u16string_view{text});
      // Copied into the caller's parameters, because `answer` ends with this block.
      ValueCopy(&static_cast<VALUE_PARAMS&>(params).val, &answer.raw());
    }
    // A derived control's text may hold a password, so it is wiped whether or not the read
    // succeeded, and before either return.
    settings::WipeText(text);
    return read ? TRUE : on_method_call(element, params.methodID, &params);
  }
  if (params.methodID == SET_VALUE) {
    std::u16string text = htmlui::ValueText(static_cast<VALUE_PARAMS&>(params).val);
    setValue(element, text);
    settings::WipeText(text);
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
  // Reached only after a form took the text; a refused value causes no update.
  control.update(true);
  return kOk;
}
