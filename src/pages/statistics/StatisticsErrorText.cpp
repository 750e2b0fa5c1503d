/*
 * Joins the fixed string and the error's own text, replaces the target's text and updates the
 * element at once; an invalid target is ignored.
 */
#include "pages/statistics/StatisticsErrorText.h"

#include <string>

#include "htmlui/elements/SuiteErrorText.h"
#include "pages/LoadResString.h"

namespace {

constexpr UINT kStatisticsErrorString = 186;

}  // namespace

void ShowStatisticsError(htmlayout::dom::element target, CZemroUtil& util, DWORD error) {
  if (!target.is_valid()) {
    return;
  }
  std::u16string text;
  LoadResString(text, kStatisticsErrorString);
  text += GetErrorText(util, error);
  target.set_text(text.c_str(), text.size());
  target.update();
}
