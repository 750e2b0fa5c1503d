#include "app/base/conditions/UiConditionFunctions.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/runtime/ProductState.h"
#include "app/object/Zm5_App.h"
#include "suite/util/CZemroUtil.h"

UiConditionContext Zm5_App::UiConditions() {
  return UiConditionContext{*productState_, Core(), *util_,
                            [this](LPCWSTR name, void* buffer, DWORD size) { return LoadUiValue(name, buffer, size); }};
}

bool Zm5_App::EvaluateUiFunction(LPCWSTR function, HELEMENT element) {
  return AnswerUiConditionFunction(function, element, UiConditions());
}
