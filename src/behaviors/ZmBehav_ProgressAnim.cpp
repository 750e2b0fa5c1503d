/*
 * Turns a percentage set as the element's value into a pixel width for the bar inside it. Other
 * method calls are passed on to on_method_call.
 */
#include "behaviors/ZmBehav_ProgressAnim.h"

#include <algorithm>
#include <string>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"

namespace {

// What the bar keeps clear of the element's edges.
constexpr int kBarInset = 4;

}  // namespace

int ProgressBarWidth(int percent, int elementWidth) {
  const float part = static_cast<float>(percent) / 100.0F;
  const int width = static_cast<int>(static_cast<float>(elementWidth) * part);
  // For an element 200 wide, 50 percent gives 100, while 100 percent gives 200 and is cut to 196.
  // Negative percentages end at 0. The inner max keeps the upper bound from falling below 0 in
  // elements narrower than the inset, as clamp needs ordered bounds.
  return std::clamp(width, 0, std::max(elementWidth - kBarInset, 0));
}

ZmBehav_ProgressAnim::ZmBehav_ProgressAnim()
    : ZmBehav("ZmBehav_ProgressAnim", HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

void ZmBehav_ProgressAnim::attached(HELEMENT element) { htmlayout::dom::element(element).set_value(json::value(0)); }

BOOL ZmBehav_ProgressAnim::handle_method_call(HELEMENT element, METHOD_PARAMS& params) {
  if (params.methodID != SET_VALUE) {
    return on_method_call(element, params.methodID, &params);
  }
  const int percent = json::value::from(static_cast<VALUE_PARAMS&>(params).val).get(0);
  RECT box{};
  // The box starts as zeros, so an element that cannot be measured gives a bar of width 0.
  HTMLayoutGetElementLocation(element, &box, ROOT_RELATIVE | MARGIN_BOX);
  htmlayout::dom::element bar = htmlayout::dom::element(element).find_first(".progress");
  if (bar.is_valid()) {
    const std::string width = std::to_string(ProgressBarWidth(percent, box.right - box.left));
    bar.set_style_attribute("width", crt::Utf8ToUtf16(width).c_str());
  }
  return TRUE;
}
