/*
 * Compares the work area's height with the page's wanted height and, if it is lower, rewrites the
 * page's width attribute. It must run once per page, since each call on a low desktop adds the
 * allowance again.
 */
#include "pages/statistics/StatisticsDialogWidth.h"

#include <string>

#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "win32/Display.h"

namespace {

constexpr int kScrollBarAllowance = 8;

int AttributeNumber(const htmlayout::dom::element& body, const char* name) {
  const char16_t* value = body.get_attribute(name);
  return _wtoi(value);
}

}  // namespace

void WidenForShortWorkArea(htmlayout::dom::element body, LONG workAreaHeight) {
  if (!body.is_valid() || workAreaHeight >= AttributeNumber(body, "initial_height")) {
    return;
  }
  // A width of "500" becomes "508px"; _wtoi stops at the unit when such a value is read back.
  const std::u16string width = crt::FormatW(u"%dpx", AttributeNumber(body, "initial_width") + kScrollBarAllowance);
  body.set_attribute("initial_width", width.c_str());
}

void WidenForDesktopWorkArea(htmlayout::dom::element body) {
  RECT area{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) != FALSE) {
    WidenForShortWorkArea(body, area.bottom - area.top);
  }
}
