// The application's field checks, asked by frame windows for every changed field.

#include "app/object/Zm5_App.h"
#include "htmlui/elements/ValueText.h"
#include "settings/behaviors/validation/ValueChecks.h"

bool Zm5_App::ValidateValue(VALUE& value, LPCWSTR validation, std::u16string& message) {
  const bool valid = CheckFieldValue(htmlui::ValueText(value), validation, message);
  ZmApp::ValidateValue(value, validation, message);
  return valid;
}
