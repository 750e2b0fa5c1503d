/*
 * Combines start-up values and product answers from the request source with the installation's own
 * environment and the loaded theme. The source is asked for its start values once per call, so
 * both scores come from the same answer. The environment is loaded anew each time.
 */
#include "remotecontent/requests/IpmProductParameters.h"

#include <cstdint>
#include <string>

#include "crt/Format.h"
#include "engine/ProductEnvironment.h"
#include "htmlui/resources/UiResourceModules.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "suite/base/Base.h"

namespace {

std::u16string Decimal(int32_t value) { return crt::FormatW(u"%d", value); }

// The push-pin state goes always, 0 when the installation cannot be read; the texts only with it.
void AddEnvironment(IpmParameters& parameters) {
  ProductEnvironment environment;
  if (environment.Load()) {
    parameters[u"p_bid"] = environment.buildId;
    parameters[u"p_bld"] = environment.buildName;
  }
  // Set whether or not Load succeeded; if it is empty, AppendIpmPair later drops the pair.
  parameters[u"p_hid"] = environment.hardwareId;
  parameters[u"p_pup"] = crt::FormatW(u"%u", static_cast<uint32_t>(environment.pushPin));
}

void AddTheme(IpmParameters& parameters) {
  const ThemeResDll& theme = htmlui::ResourceModules().theme;
  // A loaded theme with id 0 is treated like no theme, and p_aff stays out.
  if (theme.IsLoaded() && theme.GetThemeId() != 0) {
    parameters[u"p_aff"] = Decimal(theme.GetThemeId());
  }
}

}  // namespace

void AddProductParameters(const remotecontent::IpmRequestSource& source, IpmParameters& parameters) {
  const remotecontent::IpmStartValues values = source.GetIpmStartValues();
  parameters[u"p_pro"] = Decimal(basGetProductMarkType(source.GetEditionType()));
  parameters[u"p_lng"] = source.GetUiLanguageCode();
  // One decimal place: a score of 5.9 goes as "5.9", and the -1 of a missing assessment as "-1.0".
  parameters[u"p_cpu"] = crt::FormatW(u"%03.1f", static_cast<double>(values.processorScore));
  parameters[u"p_wei"] = crt::FormatW(u"%03.1f", static_cast<double>(values.systemScore));
  AddEnvironment(parameters);
  AddTheme(parameters);
}
