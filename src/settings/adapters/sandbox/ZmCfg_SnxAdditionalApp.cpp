/*
 * Maps a row of check boxes to the bits of one integer option, the first box to bit 0. Reading
 * collects the checked boxes into a new number, and writing checks the boxes whose bits are set.
 * The constructor passes the base class the option's path and the engine's getter and setter for
 * it.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxAdditionalApp.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/SandboxWidgets.h"

namespace {

constexpr DWORD kNoElement = 232;

}  // namespace

ZmCfg_SnxAdditionalApp::ZmCfg_SnxAdditionalApp(HELEMENT element, ZmAppContext& application)
    : ZmCfg_SnxIntegerOption(element, application, u"SNX_ADDITIONAL_APPLICATIONS", 0,
                             &IZemroCore::GetSandboxAdditionalApplications,
                             &IZemroCore::SetSandboxAdditionalApplications) {}

std::u16string ZmCfg_SnxAdditionalApp::GetKey() const { return u"RW_SNX_ADDITIONAL_APPLICATIONS"; }

namespace {

// The position in this list is the bit number, so moving or inserting a box in the page changes
// what a stored number means.
std::vector<sandbox::element> Boxes(const sandbox::element& bound) {
  return bound.find_all(u"widget[type=\"checkbox\"]");
}

}  // namespace

DWORD ZmCfg_SnxAdditionalApp::ReadWidget(HELEMENT element) {
  const sandbox::element bound(element);
  if (!bound.is_valid()) {
    return kNoElement;
  }
  uint32_t value = 0;
  const std::vector<sandbox::element> boxes = Boxes(bound);
  // Stops at 32 boxes, as a shift by 32 or more is undefined for a 32-bit number. With the first
  // and third box checked the value is 1 | 4 = 5.
  for (size_t index = 0; index < boxes.size() && index < 32; ++index) {
    value |= sandbox::IsChecked(boxes[index]) ? 1u << index : 0u;
  }
  SetValue(json::value(static_cast<int32_t>(value)));
  return ERROR_SUCCESS;
}

// Boxes of clear bits keep their state; the page starts them unchecked.
DWORD ZmCfg_SnxAdditionalApp::WriteWidget(HELEMENT element) {
  const sandbox::element bound(element);
  if (!bound.is_valid()) {
    return ERROR_SUCCESS;
  }
  // Back to unsigned, so a number that bit 31 made negative still yields its bits.
  const auto value = static_cast<uint32_t>(settings::ValueAsInteger(Value()));
  const std::vector<sandbox::element> boxes = Boxes(bound);
  for (size_t index = 0; index < boxes.size() && index < 32; ++index) {
    if ((value & (1u << index)) != 0) {
      sandbox::SetChecked(boxes[index], true);
    }
  }
  return ERROR_SUCCESS;
}
