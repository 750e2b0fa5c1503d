/*
 * Packs a radio group and a check box into one integer option and unpacks it again. ReadWidget
 * goes from the page to the value and WriteWidget from the value to the page. The base class loads
 * and saves the integer, using the option name, the default 1 and the engine functions passed to
 * it here.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxIAccessFlags.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/SandboxWidgets.h"

namespace {

constexpr DWORD kNoElement = 232;
constexpr int32_t kChoiceBits = 7;
constexpr int32_t kBrowsersBit = 8;

}  // namespace

ZmCfg_SnxIAccessFlags::ZmCfg_SnxIAccessFlags(HELEMENT element, ZmAppContext& application)
    : ZmCfg_SnxIntegerOption(element, application, u"SNX_IACCESSFLAGS", 1, &IZemroCore::GetSandboxIAccessFlags,
                             &IZemroCore::SetSandboxIAccessFlags) {}

std::u16string ZmCfg_SnxIAccessFlags::GetKey() const { return u"RW_SNX_IACCESSFLAGS"; }

DWORD ZmCfg_SnxIAccessFlags::ReadWidget(HELEMENT element) {
  const sandbox::element bound(element);
  if (!bound.is_valid()) {
    return kNoElement;
  }
  const sandbox::element radios = sandbox::ChildById(bound, u"snx_radios");
  const sandbox::element browsers = sandbox::ChildById(bound, u"web_browsers");
  if (sandbox::AllFound({radios, browsers})) {
    // Choice 2 with the box checked gives 2 | 8 = 10; the mask keeps the choice out of the check
    // box's bit.
    SetValue(json::value((sandbox::RadioGroupValue(radios) & kChoiceBits) |
                         (sandbox::IsChecked(browsers) ? kBrowsersBit : 0)));
  }
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxIAccessFlags::WriteWidget(HELEMENT element) {
  const sandbox::element bound(element);
  const sandbox::element radios = sandbox::ChildById(bound, u"snx_radios");
  const sandbox::element browsers = sandbox::ChildById(bound, u"web_browsers");
  // An invalid element is passed over here and still gives success, unlike in ReadWidget.
  if (bound.is_valid() && sandbox::AllFound({radios, browsers})) {
    const int32_t value = settings::ValueAsInteger(Value());
    sandbox::SetRadioGroupValue(radios, value & kChoiceBits);
    sandbox::SetChecked(browsers, (value & kBrowsersBit) != 0);
  }
  return ERROR_SUCCESS;
}
