/*
 * Folds a check box and a menu into one integer and unfolds it again. Loading and saving are not
 * overridden here: the base class is handed the engine's getter and setter, and these methods only
 * move the value to and from the page.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxShellIntegration.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/SandboxWidgets.h"

namespace {

constexpr DWORD kNoElement = 232;

}  // namespace

ZmCfg_SnxShellIntegration::ZmCfg_SnxShellIntegration(HELEMENT element, ZmAppContext& application)
    : ZmCfg_SnxIntegerOption(element, application, u"SNX_SHELL_INTEGRATION", 0, &IZemroCore::GetSandboxShellIntegration,
                             &IZemroCore::SetSandboxShellIntegration) {}

std::u16string ZmCfg_SnxShellIntegration::GetKey() const { return u"RW_SNX_SHELL_INTEGRATION"; }

DWORD ZmCfg_SnxShellIntegration::ReadWidget(HELEMENT element) {
  const sandbox::element bound(element);
  if (!bound.is_valid()) {
    return kNoElement;
  }
  const sandbox::element box = sandbox::ChildById(bound, u"context_menu_checkbox");
  const sandbox::element menu = sandbox::ChildById(bound, u"context_menu");
  if (sandbox::AllFound({box, menu})) {
    // An unchecked box stores 0 whatever the menu shows, so the choice is not kept. A checked box
    // with a menu number of 0 also reads as off.
    SetValue(json::value(sandbox::IsChecked(box) ? sandbox::IntegerOf(menu) : 0));
  }
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxShellIntegration::WriteWidget(HELEMENT element) {
  const sandbox::element bound(element);
  const sandbox::element box = sandbox::ChildById(bound, u"context_menu_checkbox");
  const sandbox::element menu = sandbox::ChildById(bound, u"context_menu");
  if (!bound.is_valid() || !sandbox::AllFound({box, menu})) {
    return ERROR_SUCCESS;
  }
  // A value that is not an integer counts as off.
  const bool on = Value().is_int() && Value().get(0) != 0;
  sandbox::SetChecked(box, on);
  // When off, the menu is left as it is, since 0 carries no choice to show.
  if (on) {
    sandbox::SetInteger(menu, Value().get(0));
  }
  return ERROR_SUCCESS;
}
