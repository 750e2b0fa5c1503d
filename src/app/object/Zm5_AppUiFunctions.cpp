/*
 * Answers a page's condition function from a short-lived AppUiConditions object, built from the
 * application for each call.
 */
#include "app/base/conditions/UiConditionFunctions.h"
#include "app/object/AppUiConditions.h"
#include "app/object/Zm5_App.h"

bool Zm5_App::EvaluateUiFunction(LPCWSTR function, HELEMENT element) {
  return AnswerUiConditionFunction(function, element, AppUiConditions(*this, *this));
}
