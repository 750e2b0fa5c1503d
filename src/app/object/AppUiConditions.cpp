/*
 * Bundles the condition sources; the lambda holds `services` by reference, so it must outlive the
 * returned context.
 */
#include "app/object/AppUiConditions.h"

#include "htmlui/ZmAppContext.h"

UiConditionContext AppUiConditions(ZmAppContext& context, ZmAppServices& services) {
  return UiConditionContext{
      context.Product(), context.Core(), context.Util(),
      [&services](LPCWSTR name, void* buffer, DWORD size) { return services.LoadUiValue(name, buffer, size); }};
}
